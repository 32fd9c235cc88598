#include "core/progress.h"

#include <array>
#include <charconv>
#include <locale>
#include <stdexcept>
#include <utility>

#include "core/utf8.h"

namespace qvplayer {

std::string LocaleDecimalSeparator() {
    try {
        const std::locale user("");
        // The wide facet gives separators that take more than one byte in UTF-8 whole.
        const wchar_t point = std::use_facet<std::numpunct<wchar_t>>(user).decimal_point();
        if (point == L'\0') {
            return ".";
        }
        return CodePointToUtf8(static_cast<char32_t>(point));
    } catch (const std::runtime_error&) {
        return ".";
    }
}

ProgressTextFormatter::ProgressTextFormatter(std::string decimalSeparator)
    : separator_(std::move(decimalSeparator)) {}

std::string_view ProgressTextFormatter::Format(double value) {
    // Fixed notation with two decimals, rounded from the exact binary value as printf's "%.2f".
    std::array<char, 400> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed, 2);
    std::string_view number(digits.data(), error == std::errc{} ? end - digits.data() : 0);
    text_.assign("完成");
    if (const auto point = number.find('.'); point != std::string_view::npos) {
        text_.append(number.substr(0, point));
        text_.append(separator_);
        text_.append(number.substr(point + 1));
    } else {
        text_.append(number);
    }
    text_.push_back('%');
    return text_;
}

}  // namespace qvplayer
