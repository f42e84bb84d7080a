// Linked into every test program: SDL's dummy video and audio drivers, unless
// the caller chose others, so tests need no display and no sound card however
// they are started (ctest, a preset, or the program run by hand).

#include <cstdlib>

namespace {

const bool kDriversChosen = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
