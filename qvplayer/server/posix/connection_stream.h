#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>

namespace qvplayer::server {

// One accepted connection as the HTTP library reads and writes it. Each read and write waits at
// most its time-out for the socket to become ready and never blocks beyond that, so a client that
// stops reading cannot hold a server thread forever. Closing the socket is left to the owner.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int socket, std::chrono::milliseconds readTimeout,
                     std::chrono::milliseconds writeTimeout);

    // Waits up to `idle` for the next request to begin; false when the client closed the
    // connection, the socket was shut down, or nothing came in time.
    [[nodiscard]] bool WaitForRequest(std::chrono::milliseconds idle) const;

    [[nodiscard]] bool is_readable() const override;
    [[nodiscard]] bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    [[nodiscard]] socket_t socket() const override;

private:
    [[nodiscard]] bool WaitFor(short events, std::chrono::milliseconds timeout) const;

    int socket_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds writeTimeout_;
    // The request parser reads a byte at a time; reading the socket in blocks keeps that cheap.
    std::array<char, 4096> buffer_{};
    std::size_t bufferBegin_ = 0;
    std::size_t bufferEnd_ = 0;
};

// Ends a connection from another thread: blocked reads and writes on it return at once.
void ShutDownConnection(int socket) noexcept;

// Ends the connection and releases its socket.
void CloseConnection(int socket) noexcept;

// Restricts a listening socket to its own address and port, so a second server cannot share it.
void UseExclusivePort(int socket) noexcept;

}  // namespace qvplayer::server
