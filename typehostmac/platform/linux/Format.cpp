/*
 * Expands printf-like format strings by replacing each directive with the next FormatArg's text,
 * in order. Widths and types are not interpreted: "%d" and "%@" both print text() of the next
 * argument, and "%%" prints a single '%' without using an argument.
 */
#include "platform/Format.h"

#include <array>
#include <string_view>

namespace typehostmac::platform {

// Numbers print in decimal; a text argument without a value prints "(null)".
std::string FormatArg::text() const {
    if (isNumber_) {
        return std::to_string(number_);
    }
    return text_.value_or("(null)");
}

std::string formatWithArgs(std::string_view format, std::initializer_list<FormatArg> args) {
    static constexpr std::array<std::string_view, 12> kDirectives = {
        "@", "d", "i", "u", "s", "ld", "li", "lu", "lld", "lli", "llu", "%"};
    std::string out;
    out.reserve(format.size() + 16);
    const auto* next = args.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out.push_back(format[i++]);
            continue;
        }
        const std::string_view rest = format.substr(i + 1);
        std::string_view matched;
        for (const auto directive : kDirectives) {
            if (rest.starts_with(directive) && directive.size() > matched.size()) {
                matched = directive;
            }
        }
        // An unknown sequence is copied unchanged and uses no argument, so "%x" yields "%x".
        if (matched.empty()) {
            out.push_back(format[i++]);
            continue;
        }
        if (matched == "%") {
            out.push_back('%');
        } else if (next != args.end()) {
            out += next->text();
            ++next;
        } else {
            out += "(null)";  // a missing argument must not read past the list
        }
        // Skips the '%' and the directive, for example 4 characters for "%lld".
        i += 1 + matched.size();
    }
    return out;
}

}  // namespace typehostmac::platform
