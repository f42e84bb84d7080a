#pragma once
// A few long-lived threads for work that must not hold up a frame: pictures
// decoded ahead and large pixels given back. Work runs in the order it is
// handed over, on whichever worker is free. Starting a thread for each piece
// cost the frame that started it 30 to 300 microseconds; handing work to a
// waiting worker costs a few.
//
// The workers are never stopped: a piece still running as the program exits
// is only decoding or freeing memory.

#include <functional>

namespace engine {

// Hands `work` to a worker; false, with nothing run, when no worker thread
// can be had (the caller does the work itself).
bool runOnWorker(std::function<void()> work);

}  // namespace engine
