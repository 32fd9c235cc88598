#include "support/post_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace qvplayer::support {

namespace {

bool IsHttpsScheme(std::string_view scheme) {
    constexpr std::string_view kHttps = "HTTPS";
    return std::equal(
        scheme.begin(), scheme.end(), kHttps.begin(), kHttps.end(),
        [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

std::optional<std::uint16_t> ParsePort(std::string_view digits) {
    unsigned value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || stop != end || value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<PostAddress> SplitPostAddress(std::string_view url) {
    url = url.substr(0, url.find('#'));
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return std::nullopt;
    }
    PostAddress address;
    address.secure = IsHttpsScheme(url.substr(0, schemeEnd));
    address.port = address.secure ? 443 : 80;

    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    const std::size_t bracketEnd = authority.starts_with('[') ? authority.find(']') : 0;
    if (bracketEnd == std::string_view::npos) {
        return std::nullopt;
    }
    if (const std::size_t colon = authority.find(':', bracketEnd);
        colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    address.host = host;
    if (!port.empty()) {
        const auto number = ParsePort(port);
        if (!number) {
            return std::nullopt;
        }
        address.port = *number;
    }

    const std::string_view pathAndQuery = rest.substr(authorityEnd);
    const std::size_t question = url.find('?');
    const std::string_view path =
        pathAndQuery.starts_with('/') ? pathAndQuery.substr(0, pathAndQuery.find('?')) : "/";
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : url.substr(question);
    address.target.reserve(path.size() + query.size());
    address.target.append(path).append(query);  // the query keeps its leading "?"
    return address;
}

}  // namespace qvplayer::support
