#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>

namespace bench {

// Debian's nginx in the foreground, serving `root` on a free port of 127.0.0.1 with sendfile;
// stopped and its files removed on destruction.
class NginxAnchor {
public:
    NginxAnchor(const std::filesystem::path& workFolder, const std::filesystem::path& root);
    ~NginxAnchor();
    NginxAnchor(const NginxAnchor&) = delete;
    NginxAnchor& operator=(const NginxAnchor&) = delete;

    [[nodiscard]] std::uint16_t port() const noexcept { return port_; }

private:
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace bench
