#pragma once
// Programming errors the engine survives: a call that breaks the engine's
// rules (an action run while it already runs, an onEnter override that does
// not call its base, a null child or action, a second Application, ...). Each
// writes one warning line, "engine misuse: <what>", which a player's terminal
// shows.
// In a debug build it then stops the program (an assertion), so the fault is
// found while developing; in a release build the call is ignored and the game
// goes on. A test may install a handler: the misuse then calls it in place of
// the assertion, so the release behaviour can be tested in a debug build.

#include <functional>
#include <string>

namespace engine {

void reportMisuse(const char* what);

// An empty function puts the assertion back.
void setMisuseHandler(std::function<void(const std::string& what)> handler);

}  // namespace engine
