#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qvplayer {

// Receives the course of an encryption or decryption, in this order: Started once the input has
// passed its checks, Progress any number of times, Transformed once the bytes are transformed.
// The default bodies ignore the call.
class ProgressSink {
public:
    ProgressSink() = default;
    virtual ~ProgressSink() = default;
    ProgressSink(const ProgressSink&) = delete;
    ProgressSink& operator=(const ProgressSink&) = delete;
    ProgressSink(ProgressSink&&) = delete;
    ProgressSink& operator=(ProgressSink&&) = delete;

    // `fileName` is the source's name without its folder.
    virtual void Started(const std::filesystem::path& /*fileName*/) {}
    // `text` is `value` as "完成%.2f%%" with the user's decimal separator; valid during the call.
    virtual void Progress(double /*value*/, std::string_view /*text*/) {}
    virtual void Transformed() {}
};

// The decimal separator of the user's locale (from the environment, as UTF-8), "." when the
// environment names no usable locale. The process's global locale is neither read nor changed.
[[nodiscard]] std::string LocaleDecimalSeparator();

// Formats progress texts "完成<value with two decimals><separator>%" into a buffer that is reused.
class ProgressTextFormatter {
public:
    explicit ProgressTextFormatter(std::string decimalSeparator);
    // The text stays valid until the next call.
    [[nodiscard]] std::string_view Format(double value);

private:
    std::string separator_;
    std::string text_;
};

}  // namespace qvplayer
