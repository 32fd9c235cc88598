#include "core/progress.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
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
    text_.assign("完成");
    // Fast path: when value × 100 is not near a tie, rounding it to an integer gives the digits
    // that "%.2f" gives (the product's own error is far below the margin). Progress reports come
    // every 999 bytes, so this is on the path of every byte of a video.
    const double hundredths = value * 100;
    if (hundredths >= 0 && hundredths < 1e9) {
        const double whole = std::floor(hundredths);
        const double fraction = hundredths - whole;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const auto rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1U : 0U);
            std::array<char, 24> digits{};
            const auto [end, error] =
                std::to_chars(digits.data(), digits.data() + digits.size(), rounded / 100);
            text_.append(digits.data(), error == std::errc{} ? end : digits.data());
            text_.append(separator_);
            const auto cents = static_cast<char>(rounded % 100);
            text_.push_back(static_cast<char>('0' + cents / 10));
            text_.push_back(static_cast<char>('0' + cents % 10));
            text_.push_back('%');
            return text_;
        }
    }
    // Ties and everything else: fixed notation rounded from the exact binary value, as printf.
    std::array<char, 400> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed, 2);
    const std::string_view number(
        digits.data(), error == std::errc{} ? static_cast<std::size_t>(end - digits.data()) : 0);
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
