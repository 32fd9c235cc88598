#include "server/posix/connection_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace qvplayer::server {

namespace {

void AddressToText(const sockaddr_storage& address, std::string& ip, int& port) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        sockaddr_in v4{};
        std::memcpy(&v4, &address, sizeof v4);
        inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        sockaddr_in6 v6{};
        std::memcpy(&v6, &address, sizeof v6);
        inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    }
    ip = text.data();
}

}  // namespace

ConnectionStream::ConnectionStream(int socket, std::chrono::milliseconds readTimeout,
                                   std::chrono::milliseconds writeTimeout)
    : socket_(socket), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

bool ConnectionStream::WaitFor(short events, std::chrono::milliseconds timeout) const {
    pollfd entry{socket_, events, 0};
    const int waitMs = static_cast<int>(
        std::min<std::chrono::milliseconds::rep>(timeout.count(), std::numeric_limits<int>::max()));
    for (;;) {
        const int ready = ::poll(&entry, 1, waitMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0 && (entry.revents & events) != 0;
    }
}

bool ConnectionStream::WaitForRequest(std::chrono::milliseconds idle) const {
    if (bufferBegin_ < bufferEnd_) {
        return true;
    }
    if (!WaitFor(POLLIN, idle)) {
        return false;
    }
    // Readable also means "closed by the peer"; peek to tell the two apart.
    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    return got > 0;
}

bool ConnectionStream::is_readable() const {
    return bufferBegin_ < bufferEnd_ || WaitFor(POLLIN, readTimeout_);
}

bool ConnectionStream::is_writable() const {
    return WaitFor(POLLOUT, writeTimeout_);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (bufferBegin_ == bufferEnd_) {
        if (!WaitFor(POLLIN, readTimeout_)) {
            return -1;
        }
        ssize_t got = 0;
        do {
            got = ::recv(socket_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            return got;
        }
        bufferBegin_ = 0;
        bufferEnd_ = static_cast<std::size_t>(got);
    }
    const std::size_t count = std::min(size, bufferEnd_ - bufferBegin_);
    std::memcpy(ptr, buffer_.data() + bufferBegin_, count);
    bufferBegin_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    if (!WaitFor(POLLOUT, writeTimeout_)) {
        return -1;
    }
    ssize_t sent = 0;
    do {
        // Never blocks: a partial write is fine, the caller sends the rest after the next wait.
        sent = ::send(socket_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressToText(address, ip, port);
    }
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressToText(address, ip, port);
    }
}

socket_t ConnectionStream::socket() const {
    return socket_;
}

void ShutDownConnection(int socket) noexcept {
    ::shutdown(socket, SHUT_RDWR);
}

void CloseConnection(int socket) noexcept {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

void UseExclusivePort(int socket) noexcept {
    // Allows a quick restart on a port whose old connections linger in TIME_WAIT, but unlike
    // port sharing it still refuses a port that another server is listening on.
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace qvplayer::server
