#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace qvplayer::testing {

namespace {

sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::uint16_t BoundPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// The lambda takes unsigned char because passing a negative char to std::tolower is undefined.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Returns 0 when there is no Content-Length header, so a request or reply without one is read as
// head only.
std::size_t ContentLength(std::string_view head) {
    const std::string lower = Lower(std::string(head));
    // The leading CRLF keeps the search to the start of a header line, and lower-casing first
    // makes the match ignore case.
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) {
        return 0;
    }
    // The offset 17 is the length of "\r\ncontent-length:"; std::stoull skips the space after the
    // colon, so "\r\nContent-Length: 42" yields 42.
    return std::stoull(lower.substr(at + 17));
}

}  // namespace

Socket::~Socket() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// The self-assignment check keeps a socket from closing the descriptor it is about to take.
Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool Socket::SendAll(std::string_view bytes) const {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a peer that has closed return an error instead of raising
        // SIGPIPE, which would end the test process.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        // A send that returns 0 counts as a failure, so the loop cannot spin without making
        // progress.
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string Socket::ReceiveSome(std::size_t limit) const {
    std::string buffer(limit, '\0');
    ssize_t got = 0;
    do {
        got = ::recv(fd_, buffer.data(), buffer.size(), 0);
    } while (got < 0 && errno == EINTR);
    // An error and the end of the stream both leave an empty string, which is how callers tell
    // that nothing more will come.
    buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return buffer;
}

// Reads one byte at a time so it stops right after the marker, and leaves any body bytes in the
// socket for ReceiveExactly.
std::string Socket::ReceiveUntil(std::string_view marker) const {
    std::string data;
    char byte = 0;
    while (data.find(marker) == std::string::npos) {
        const ssize_t got = ::recv(fd_, &byte, 1, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        data += byte;
    }
    return data;
}

std::string Socket::ReceiveExactly(std::size_t count) const {
    std::string data;
    while (data.size() < count) {
        // Each read asks for at most 1 MiB (1 << 20). If the stream ends early, a shorter string
        // comes back.
        const std::string piece = ReceiveSome(std::min<std::size_t>(count - data.size(), 1 << 20));
        if (piece.empty()) {
            break;
        }
        data += piece;
    }
    return data;
}

std::string Socket::ReceiveAll() const {
    std::string data;
    for (std::string piece = ReceiveSome(); !piece.empty(); piece = ReceiveSome()) {
        data += piece;
    }
    return data;
}

// On the listener, this makes ScriptedPeer's blocked accept4 fail, and that failure ends its
// thread.
void Socket::ShutDown() const noexcept {
    ::shutdown(fd_, SHUT_RDWR);
}

Socket ConnectLoopback(std::uint16_t port) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = LoopbackAddress(port);
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
    }
    return socket;
}

// Binding to port 0 lets the kernel choose a free port. The socket closes on return without
// listening, so connecting to that port is refused.
std::uint16_t UnusedLoopbackPort() {
    const Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = LoopbackAddress(0);
    ::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return BoundPort(socket.fd());
}

std::string ReceiveRequest(const Socket& socket) {
    // Returns an empty string when the client closes without sending anything. RecordingPeer uses
    // this to tell that a connection has ended.
    std::string request = socket.ReceiveUntil("\r\n\r\n");
    return request + socket.ReceiveExactly(ContentLength(request));
}

std::string HttpReply::Header(const std::string& lowerName) const {
    const auto found = headers.find(lowerName);
    return found == headers.end() ? std::string() : found->second;
}

std::size_t HttpReply::HeaderCount(const std::string& lowerName) const {
    return headers.count(lowerName);
}

HttpReply ReceiveReply(const Socket& socket, bool headRequest) {
    const std::string head = socket.ReceiveUntil("\r\n\r\n");
    HttpReply reply;
    // Twelve characters is the shortest status line that holds a code, as in "HTTP/1.1 200". The
    // three digits start at offset 9.
    if (head.size() < 12) {
        return reply;
    }
    reply.status = std::stoi(head.substr(9, 3));
    std::size_t lineStart = head.find("\r\n") + 2;
    // Starts on the line after the status line. The loop stops at the blank line, where the next
    // CRLF starts right at lineStart.
    for (std::size_t lineEnd = head.find("\r\n", lineStart); lineEnd != lineStart;
         lineEnd = head.find("\r\n", lineStart)) {
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        std::string value = line.substr(colon + 1);
        // Only leading spaces are removed from a value. Names are lower-cased and values keep
        // their case. The multimap keeps repeated headers such as Set-Cookie.
        value.erase(0, value.find_first_not_of(' '));
        reply.headers.emplace(Lower(line.substr(0, colon)), value);
        lineStart = lineEnd + 2;
    }
    // A reply to HEAD announces a Content-Length but sends no body, so no body is read.
    if (!headRequest) {
        reply.body = socket.ReceiveExactly(ContentLength(head));
    }
    return reply;
}

HttpReply Exchange(std::uint16_t port, std::string_view request, bool headRequest) {
    const Socket socket = ConnectLoopback(port);
    socket.SendAll(request);
    return ReceiveReply(socket, headRequest);
}

// Listens with a backlog of 0, then connects to itself once and never accepts. That one pending
// connection fills the queue.
StalledListener::StalledListener() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in address = LoopbackAddress(0);
    if (::bind(listener_.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.fd(), 0) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = BoundPort(listener_.fd());
    queued_ = ConnectLoopback(port_);  // fills the queue; it is never accepted
}

ScriptedPeer::ScriptedPeer(Script script, int backlog)
    : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), script_(std::move(script)) {
    const sockaddr_in address = LoopbackAddress(0);
    if (::bind(listener_.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.fd(), backlog) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = BoundPort(listener_.fd());
    // Starts only after the listener is bound and script_ is set, because the thread reads both.
    // Connections are served one at a time. Each Socket closes its connection when the script
    // returns.
    thread_ = std::thread([this] {
        for (;;) {
            const int fd = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                // EINTR and a connection the client dropped before it was accepted are retried.
                // Any other failure ends the thread.
                if (errno == EINTR || errno == ECONNABORTED) {
                    continue;
                }
                return;  // the listener was shut down
            }
            Socket connection(fd);
            if (script_) {
                script_(connection);
            }
        }
    });
}

// join also waits for a script that is still running, so any script must end once its client is
// done.
ScriptedPeer::~ScriptedPeer() {
    listener_.ShutDown();
    thread_.join();
}

std::string ScriptedPeer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace qvplayer::testing
