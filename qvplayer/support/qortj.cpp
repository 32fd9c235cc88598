#include "support/qortj.h"

#include "support/qornethttp.h"

#include <thread>
#include <utility>

namespace qvplayer::support {

namespace {
constexpr std::uint32_t kCounterTimeoutMs = 3000;
}  // namespace

void counterproc(const std::string& counterAddress) noexcept {
    if (counterAddress.empty()) {
        return;
    }
    try {
        Tqorhttp http;
        http.setconnectouttime(kCounterTimeoutMs);
        http.setsendouttime(kCounterTimeoutMs);
        http.setaccectouttime(kCounterTimeoutMs);
        static_cast<void>(http.get(counterAddress));
    } catch (...) {
        // Counting is best effort: nothing is reported and nothing else depends on it.
    }
}

void startcounter(std::string counterAddress) {
    std::thread([address = std::move(counterAddress)] { counterproc(address); }).detach();
}

}  // namespace qvplayer::support
