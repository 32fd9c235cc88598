// A file URL made from a file-system path, as fonts are registered and listed by URL.
#pragma once

#include <string>
#include <string_view>

namespace typehostmac::platform {

class FileURL {
public:
    // A relative path is taken from the current folder; "." and ".." are folded lexically.
    static FileURL withPath(std::string_view path);

    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    // "file://" followed by the percent-encoded path.
    [[nodiscard]] std::string absoluteString() const;

private:
    explicit FileURL(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

}  // namespace typehostmac::platform
