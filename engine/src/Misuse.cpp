/*
 * Logs a misuse of the engine, then passes it to the installed handler or, without one, asserts.
 */
#include "engine/Misuse.h"

#include "engine/Log.h"

#include <cassert>
#include <utility>

namespace engine {
namespace {

// Built on first use, so it does not depend on the order of static initialisation.
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> h;
    return h;
}

}  // namespace

void reportMisuse(const char* what) {
    logWarning("engine misuse: %s", what);
    if (handler()) {
        handler()(what);
        return;
    }
    // A literal is never null, so this fails whenever it is reached. With NDEBUG it vanishes and
    // the function returns, so callers must bail out themselves.
    assert(!"engine misuse: see the log line above");
}

void setMisuseHandler(std::function<void(const std::string& what)> h) {
    handler() = std::move(h);
}

}  // namespace engine
