#pragma once

// Plain sockets on 127.0.0.1 for tests that must see the exact bytes on the wire.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace qvplayer::testing {

class Socket {
public:
    explicit Socket(int fd = -1) noexcept : fd_(fd) {}
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    [[nodiscard]] int fd() const noexcept { return fd_; }
    bool SendAll(std::string_view bytes) const;
    // Up to `limit` bytes; empty at end of stream or on error.
    [[nodiscard]] std::string ReceiveSome(std::size_t limit = 65536) const;
    // Reads until `marker` has arrived (inclusive) or the stream ends.
    [[nodiscard]] std::string ReceiveUntil(std::string_view marker) const;
    [[nodiscard]] std::string ReceiveExactly(std::size_t count) const;
    std::string ReceiveAll() const;
    void ShutDown() const noexcept;

private:
    int fd_;
};

Socket ConnectLoopback(std::uint16_t port);

// A port on 127.0.0.1 where nothing listens (bound once, then released).
std::uint16_t UnusedLoopbackPort();

// A request as a server receives it: the head up to the empty line, then its Content-Length body.
std::string ReceiveRequest(const Socket& socket);

struct HttpReply {
    int status = 0;
    std::multimap<std::string, std::string> headers;  // names lower-cased
    std::string body;
    [[nodiscard]] std::string Header(const std::string& lowerName) const;
    [[nodiscard]] std::size_t HeaderCount(const std::string& lowerName) const;
};

// Reads one reply; the body is Content-Length bytes (none for a HEAD request).
HttpReply ReceiveReply(const Socket& socket, bool headRequest = false);

// Sends `request` on a new connection and reads one reply.
HttpReply Exchange(std::uint16_t port, std::string_view request, bool headRequest = false);

// A listening socket whose queue is already full, so a further connection attempt is never
// answered: the way to make a connect time out on loopback.
class StalledListener {
public:
    StalledListener();
    [[nodiscard]] std::uint16_t port() const noexcept { return port_; }

private:
    Socket listener_;
    std::uint16_t port_ = 0;
    Socket queued_;
};

// A server on 127.0.0.1 that hands each accepted connection to a script, one after another on a
// thread of its own, until destroyed.
class ScriptedPeer {
public:
    using Script = std::function<void(Socket&)>;
    explicit ScriptedPeer(Script script, int backlog = 16);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    [[nodiscard]] std::uint16_t port() const noexcept { return port_; }
    [[nodiscard]] std::string Url(const std::string& path) const;

private:
    Socket listener_;
    std::uint16_t port_ = 0;
    Script script_;
    std::thread thread_;
};

}  // namespace qvplayer::testing
