#include "server/connection_threads.h"

#include <utility>

namespace qvplayer::server {

ConnectionThreads::~ConnectionThreads() {
    shutdown();
}

void ConnectionThreads::enqueue(std::function<void()> fn) {
    JoinFinished();
    // The new thread's last step takes the same lock, so it cannot hand its handle over before
    // the handle has been stored here.
    const std::lock_guard lock(mutex_);
    std::thread thread([this, task = std::move(fn)] {
        task();
        Finish(std::this_thread::get_id());
    });
    const auto id = thread.get_id();
    running_.emplace(id, std::move(thread));
}

void ConnectionThreads::shutdown() {
    {
        std::unique_lock lock(mutex_);
        allFinished_.wait(lock, [this] { return running_.empty(); });
    }
    JoinFinished();
}

void ConnectionThreads::Finish(std::thread::id id) {
    const std::lock_guard lock(mutex_);
    auto node = running_.extract(id);
    finished_.push_back(std::move(node.mapped()));
    if (running_.empty()) {
        allFinished_.notify_all();
    }
}

void ConnectionThreads::JoinFinished() {
    std::vector<std::thread> done;
    {
        const std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    for (auto& thread : done) {
        thread.join();
    }
}

}  // namespace qvplayer::server
