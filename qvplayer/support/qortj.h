#pragma once

// The usage counter: one silent GET of the counter page per program start.

#include <string>

namespace qvplayer::support {

// Placeholder until the real counter host is configured; the ".invalid" domain never resolves.
inline constexpr const char* kDefaultCounterAddress =
    "http://counter.qvplayer.invalid/soft/Counter.asp";

// Starts `counterproc` on a detached thread and returns at once; nobody ever waits for it.
void startcounter(std::string counterAddress);

// One GET of `counterAddress` with 3,000 ms connect, send and receive time-outs; the reply is
// read and dropped. An empty address sends nothing. Never raises.
void counterproc(const std::string& counterAddress) noexcept;

}  // namespace qvplayer::support
