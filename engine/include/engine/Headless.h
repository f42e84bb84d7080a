#pragma once
// Runs an Application offscreen: SDL's dummy video and audio drivers, a
// 640 x 1136 surface drawn by SDL's software renderer, and the engine Clock
// advanced by hand. Tests, the script driver and benchmarks speak to the game
// through it, and it is also the phone's renderer: the native library of
// proj.android/jni/ runs the game on it, at the size of the drawing surface
// that the phone's Java side reports. Frames are drawn only when something reads the pixels
// (screenshot, pixel, render), which keeps long scripted runs fast.
//
// Script language (one command a line; '#' starts a comment; positions are
// design units, origin lower left):
//   frames N                 N frames of one animation interval each
//   tap X Y                  touch down and up at one point (a frame after each)
//   swipe X1 Y1 X2 Y2        down, four moves along the line, up (a frame after each)
//   down X Y | move X Y | up X Y
//   back | menu              the back key, the menu key
//   key NAME                 a key down: left, right, up, down, space, enter, tab, backtab,
//                            back, menu or a letter a..z (either case)
//   pad BUTTON               a controller button: a, b, start, left, right, up, down (d-pad)
//   stick X Y                the controller's left stick at X, Y (-1..1, y up)
//   background | foreground  the application's hooks, as minimising does
//   clock +S                 the clock jumps S seconds (no frame runs)
//   clock =EPOCH             the wall clock's base: it reads EPOCH + the time run so far
//   shot FILE.png            draws and writes a PNG screenshot
//   dump                     writes the scene tree to the output stream and flushes it
//   audio                    writes what was asked of the audio engine since start, then "end"
//   expect scene CLASS       the running scene, or one of its children, is a CLASS
//   expect node TAG visible  a node with that tag exists and it and its ancestors are visible
//   expect node TAG hidden   a node with that tag exists and it or an ancestor is hidden
//   expect node TAG missing  no node has that tag
//   expect text "T"          a visible label shows exactly T
//   expect no text "T"       no visible label shows T
//   expect log "T"           a line logged since start contains T
//   expect no log "T"        no line logged since start contains T
//   expect audio effect F    the effect F was asked for since start
//   expect audio music F     the music last asked for is F
//   expect audio silent      no music was asked for, or the last one was stopped
// A bad command or a failed expect stops the run with "line N: ..." on the
// error stream and a non-zero result. When the game ends itself (the
// Director's end) the run stops after that command with "line N: the
// application ended" on the output stream and result 0.
//
// The dump: one node a line, parents before children in drawing order,
// indented two spaces a level, the running scene at depth 0; a line "end"
// closes it (a dump without a running scene is that line alone):
//   CLASS tag=TAG z=Z pos=X,Y size=WxH visible=V opacity=O[ text="T"]
// CLASS is the node's class with its namespaces (the engine's left out), one
// word; TAG and Z are integers; pos is where the node's anchor point lies on
// the screen and size the width and height of its on-screen bounds, both in
// design units (at most two decimals, as `tap` takes them); V is 1 or 0, the
// node's own flag (a node shows when it and all its ancestors have 1); O is
// 0..255. Labels alone add text, last on the line, in double quotes with \",
// \\, \n, \t and \r escaped.

#include "engine/Gamepad.h"
#include "engine/Geometry.h"
#include "engine/Key.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace engine {

class Application;
class Node;

class Headless {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 1136;

    // The surface is the design size unless given; another size shows the
    // whole canvas stretched to it, as a window of that size would.
    Headless();
    Headless(int pixelsWide, int pixelsHigh);
    // Drops the Director's scenes and closes the offscreen surface.
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // Resets the Director and Clock, opens the surface and calls the launch
    // hook. False (with a log line) when SDL fails or the hook says no.
    bool start(Application* app);
    bool isStarted() const;

    // Each frame advances the Clock by the animation interval and, while the
    // Director animates, runs one frame step.
    void frames(int n);
    void tap(const Point& p);
    void swipe(const Point& from, const Point& to);
    void down(const Point& p);
    void move(const Point& p);
    void up(const Point& p);
    void back();
    void menuKey();
    void key(KeyCode key);
    // A controller's button pressed, and its left stick moved to (x, y)
    // (each -1 to 1, y up), as a plugged-in controller sends them (Gamepad.h).
    void pad(PadButton button);
    void stick(float x, float y);
    void background();
    void foreground();
    void advanceClock(double seconds);

    // Draws the current frame into the surface.
    void render();
    // Draws after every frame too (slower; catches faults in drawing code).
    void setDrawEveryFrame(bool on);
    // Each step (frames and every input) returns with the saves it handed to
    // the writer thread on disk (on unless turned off; a benchmark of frames
    // turns it off, as the window loop never waits for them).
    void setWaitForSaves(bool on);
    // Draws, then writes the surface as PNG.
    bool screenshot(const std::string& path);
    // The drawn pixel at (x, y), surface pixels from the top left.
    Color4B pixel(int x, int y);
    int pixelsWide() const;
    int pixelsHigh() const;
    // The scene tree as text, in the dump format above (ending with "end").
    std::string dump() const;

    int runScript(std::istream& in, std::ostream& errors);
    int runScript(std::istream& in, std::ostream& errors, std::ostream& out);

    // Lookups the expect commands use, also handy in tests.
    static Node* findByTag(Node* root, int tag);
    static bool isShown(const Node* node);  // it and all its ancestors are visible
    bool showsText(const std::string& text) const;

  private:
    void settle();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
