#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace qvplayer::server {

// Runs every accepted connection on a thread of its own, so a player holding its connection open
// never delays another client, however many there are. Shutdown waits for all of them.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    ConnectionThreads() = default;
    ~ConnectionThreads() override;
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;
    ConnectionThreads(ConnectionThreads&&) = delete;
    ConnectionThreads& operator=(ConnectionThreads&&) = delete;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

private:
    void Finish(std::thread::id id);
    void JoinFinished();

    std::mutex mutex_;
    std::condition_variable allFinished_;
    std::map<std::thread::id, std::thread> running_;
    std::vector<std::thread> finished_;
};

}  // namespace qvplayer::server
