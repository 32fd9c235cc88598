#include "server/playback_server.h"

#include "server/connection_threads.h"
#include "server/posix/connection_stream.h"
#include "server/request_handler.h"

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

namespace qvplayer::server {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Requests served on one connection before it is closed; players use one or two.
constexpr std::size_t kRequestsPerConnection = 100;

// The HTTP library's server with connections that are tracked, so that stopping can end them at
// once instead of waiting for each client or time-out.
class TrackedServer final : public httplib::Server {
public:
    explicit TrackedServer(PlaybackServerTimeouts timeouts) : timeouts_(timeouts) {}

    void EndAllConnections() {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const int socket : open_) {
            ShutDownConnection(socket);
        }
    }

private:
    bool process_and_close_socket(socket_t socket) override {
        if (Track(socket)) {
            Serve(socket);
            Untrack(socket);
        }
        CloseConnection(socket);
        return true;
    }

    void Serve(int socket) {
        ConnectionStream stream(socket, timeouts_.read, timeouts_.write);
        for (std::size_t served = 1; served <= kRequestsPerConnection; ++served) {
            if (svr_sock_ == INVALID_SOCKET || !stream.WaitForRequest(timeouts_.idle)) {
                return;
            }
            bool closed = false;
            const bool last = served == kRequestsPerConnection;
            if (!process_request(stream, last, closed, IgnoreRangeAndEncoding) || closed) {
                return;
            }
        }
    }

    // The player always gets the whole video from its first byte, exactly as stored: neither a
    // byte range nor a compressed encoding that the client asks for is applied.
    static void IgnoreRangeAndEncoding(httplib::Request& request) {
        request.ranges.clear();
        request.headers.erase("Accept-Encoding");
    }

    bool Track(int socket) {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return false;
        }
        open_.insert(socket);
        return true;
    }

    void Untrack(int socket) {
        const std::lock_guard lock(mutex_);
        open_.erase(socket);
    }

    PlaybackServerTimeouts timeouts_;
    std::mutex mutex_;
    std::set<int> open_;
    bool stopping_ = false;
};

}  // namespace

std::string PlayerAddress(std::uint16_t port) {
    return "http://" + std::string(kLoopback) + ":" + std::to_string(port) + "/player";
}

class PlaybackServer::Listener {
public:
    Listener(const CurrentVideo& video, const std::optional<std::filesystem::path>& pageFolder,
             PlaybackServerTimeouts timeouts)
        : handler_(video, pageFolder), server_(timeouts) {
        server_.new_task_queue = [] {
            return std::make_unique<ConnectionThreads>().release();  // the server takes it over
        };
        server_.set_socket_options(UseExclusivePort);
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            handler_.IdHTTPServer1CommandGet(request, response);
        };
        server_.Get(".*", handle);  // HEAD is answered by the GET handler without a body
        // The body of a POST is read and dropped so that the connection stays usable.
        server_.Post(".*", [handle](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& body) {
            body([](const char*, std::size_t) { return true; });
            handle(request, response);
        });
    }

    ~Listener() { Stop(); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    Listener(Listener&&) = delete;
    Listener& operator=(Listener&&) = delete;

    std::uint16_t Start(std::uint16_t port) {
        const int bound = port == 0 ? server_.bind_to_any_port(kLoopback)
                                    : (server_.bind_to_port(kLoopback, port) ? port : -1);
        if (bound <= 0) {
            throw std::runtime_error("Could not bind socket: 127.0.0.1 port " +
                                     std::to_string(port) + " is in use or not available.");
        }
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            listenEnded_ = true;
        });
        // The library ignores a stop that comes before its accept loop runs; wait for it.
        while (!server_.is_running() && !listenEnded_) {
            std::this_thread::yield();
        }
        return static_cast<std::uint16_t>(bound);
    }

    void Stop() noexcept {
        if (!thread_.joinable()) {
            return;
        }
        server_.stop();
        server_.EndAllConnections();
        thread_.join();  // the accept loop ends by waiting for every connection thread
    }

    [[nodiscard]] bool IsRunning() const noexcept { return server_.is_running(); }

private:
    PlaybackRequestHandler handler_;
    TrackedServer server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_ = false;
};

PlaybackServer::PlaybackServer(const CurrentVideo& video,
                               std::optional<std::filesystem::path> pageFolder,
                               PlaybackServerTimeouts timeouts)
    : video_(video), pageFolder_(std::move(pageFolder)), timeouts_(timeouts) {}

PlaybackServer::~PlaybackServer() {
    Stop();
}

std::uint16_t PlaybackServer::Start(std::uint16_t port) {
    Stop();
    auto listener = std::make_unique<Listener>(video_, pageFolder_, timeouts_);
    const auto bound = listener->Start(port);
    listener_ = std::move(listener);
    return bound;
}

void PlaybackServer::Stop() noexcept {
    listener_.reset();
}

bool PlaybackServer::IsRunning() const noexcept {
    return listener_ && listener_->IsRunning();
}

}  // namespace qvplayer::server
