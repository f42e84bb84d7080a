#pragma once
// Large software draws shared out in bands of rows: the calling thread and a
// few helper threads each take the next band until none is left, and the
// call returns when every band is drawn. Each output pixel is worked out on
// its own, so the pixels are the same however the rows are shared; only the
// time changes. A helper that wakes late finds the bands taken and sleeps
// again, so a draw never waits for one.
//
// The helpers start with the first large draw and stop at exit.

#include <functional>

namespace engine {

// Draws rows [0, rows) with `draw(first, end)` over bands of rows; on the
// calling thread alone when the draw is small (`pixels` in all) or there
// are no helpers.
void drawInBands(int rows, long pixels, const std::function<void(int, int)>& draw);

// The number of helper threads that large draws may use: by default one
// fewer than the processors, at most 3. 0 draws everything on the calling
// thread (the benchmarks' single-threaded figures).
void setBandHelpers(int helpers);
int bandHelpers();

}  // namespace engine
