#include "platform/AutoreleasePool.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/String.h"

namespace typehostmac::platform {
namespace {

struct Pool {
    std::vector<TypehostMacString*> objects;

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    Pool(Pool&&) = delete;
    Pool& operator=(Pool&&) = delete;
    ~Pool() { drain(); }

    void drain() noexcept {
        // Release newest first, as the objects were handed in.
        while (!objects.empty()) {
            TypehostMacString* object = objects.back();
            objects.pop_back();
            releaseObject(object);
        }
    }
};

// The calling thread's pools: a base pool that lives as long as the thread, and the pushed ones.
struct ThreadPools {
    Pool base;
    std::vector<std::unique_ptr<Pool>> pushed;

    Pool& current() { return pushed.empty() ? base : *pushed.back(); }
};

ThreadPools& threadPools() {
    thread_local ThreadPools pools;
    return pools;
}

}  // namespace

void* autoreleasePoolPush() {
    auto& pools = threadPools();
    pools.pushed.push_back(std::make_unique<Pool>());
    return pools.pushed.back().get();
}

void autoreleasePoolPop(void* token) {
    auto& pools = threadPools();
    const auto found = std::find_if(pools.pushed.begin(), pools.pushed.end(),
                                    [token](const auto& pool) { return pool.get() == token; });
    // A token of another thread or one already popped must not drain anything.
    if (found == pools.pushed.end()) {
        return;
    }
    const auto depth = static_cast<std::size_t>(found - pools.pushed.begin());
    while (pools.pushed.size() > depth) {
        pools.pushed.pop_back();  // drains the pools pushed after the token, then the token's
    }
}

void autoreleaseObject(TypehostMacString* object) {
    if (object != nullptr) {
        threadPools().current().objects.push_back(object);
    }
}

}  // namespace typehostmac::platform
