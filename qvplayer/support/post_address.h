#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvplayer::support {

// Where a POST goes. The target is the path from the first "/" after the host up to the first
// "?" ("/" when there is none), followed by "?" and everything after the first "?" when the
// address has one. The port is the one the address names, else 443 for https and 80 otherwise.
// A user name or password in the address is not used; a fragment ("#...") never goes out.
struct PostAddress {
    bool secure = false;
    std::string host;  // as written, brackets of an IPv6 literal included
    std::uint16_t port = 0;
    std::string target;
};

// nullopt when the address has no "scheme://", no host, or a port that is not a number from 1 to
// 65535.
[[nodiscard]] std::optional<PostAddress> SplitPostAddress(std::string_view url);

}  // namespace qvplayer::support
