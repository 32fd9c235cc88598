#pragma once

#include <chrono>
#include <functional>

namespace typehostmac::platform {

// Runs the work on the main queue once the delay has passed; it runs when the host's main loop
// turns, on the thread that runs that loop.
void dispatchAfterOnMainQueue(std::chrono::nanoseconds delay, std::function<void()> work);

}  // namespace typehostmac::platform
