/*
 * Builds absolute, lexically folded file paths and writes them as file URLs, percent-encoding byte
 * by byte.
 */
#include "platform/FileURL.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace typehostmac::platform {

FileURL FileURL::withPath(std::string_view path) {
    std::filesystem::path fsPath{std::string(path)};
    if (fsPath.is_relative()) {
        std::error_code error;
        const auto current = std::filesystem::current_path(error);
        // With no readable current folder, a relative path hangs from the root: "a.ttf" becomes
        // "/a.ttf".
        fsPath = (error ? std::filesystem::path("/") : current) / fsPath;
    }
    // Folding does not resolve links: "/x/./y/../z/" gives "/x/z/", the loop then gives "/x/z",
    // and "/" stays as it is.
    std::string normal = fsPath.lexically_normal().string();
    // A trailing separator names the same file; keep one spelling per file for lookups.
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return FileURL(std::move(normal));
}

std::string FileURL::absoluteString() const {
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string url = "file://";
    for (const char c : path_) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters, digits, "/" and the listed marks pass unchanged. Every other byte, including
        // space and each byte of non-ASCII UTF-8, becomes %XX, so " é" gives "%20%C3%A9".
        const bool unreserved =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') ||
            std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos;
        if (unreserved) {
            url.push_back(c);
        } else {
            url.push_back('%');
            url.push_back(kHex.at(byte >> 4u));
            url.push_back(kHex.at(byte & 0x0Fu));
        }
    }
    return url;
}

}  // namespace typehostmac::platform
