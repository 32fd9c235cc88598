// printf-like formatting with the object placeholder "%@" (nil prints "(null)").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/String.h"

namespace typehostmac::platform {

// One argument of a format: an object (text, possibly nil) or an integer.
class FormatArg {
public:
    FormatArg(const String& value)
        : text_(value.isNil() ? std::nullopt : std::optional(value.str())) {}
    FormatArg(std::string_view value) : text_(std::string(value)) {}
    FormatArg(std::string value) : text_(std::move(value)) {}
    FormatArg(const char* value)
        : text_(value != nullptr ? std::optional<std::string>(value) : std::nullopt) {}
    FormatArg(std::optional<std::string> value) : text_(std::move(value)) {}
    template <typename Int>
    requires std::is_integral_v<Int> FormatArg(Int value)
        : number_(static_cast<std::int64_t>(value)), isNumber_(true) {}

    // How the argument prints for any directive.
    [[nodiscard]] std::string text() const;

private:
    std::optional<std::string> text_;
    std::int64_t number_ = 0;
    bool isNumber_ = false;
};

// Supports %@, %d, %i, %u, %ld, %li, %lu, %lld, %llu, %s and %%; any other directive is copied.
std::string formatWithArgs(std::string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::string stringWithFormat(std::string_view format, const Args&... args) {
    return formatWithArgs(format, {FormatArg(args)...});
}

}  // namespace typehostmac::platform
