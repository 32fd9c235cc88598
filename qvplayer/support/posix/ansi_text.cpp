#include "support/ansi_text.h"

#include "support/utf8_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

namespace qvplayer::support {

namespace {

std::string LocaleCharset() {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        return "ANSI_X3.4-1968";
    }
    std::string charset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return charset;
}

bool IsUtf8(const std::string& charset) {
    return ::strcasecmp(charset.c_str(), "UTF-8") == 0 ||
           ::strcasecmp(charset.c_str(), "UTF8") == 0;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// Converts with iconv; an input sequence that cannot be converted is skipped (one byte, or one
// UTF-8 character when `inputIsUtf8`) and `substitute` is written in its place.
std::string Convert(std::string_view input, const char* to, const char* from, bool inputIsUtf8,
                    std::string_view substitute) {
    const iconv_t converter = ::iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::string(input);
    }
    std::string output;
    std::string block(4096, '\0');
    auto* in = const_cast<char*>(input.data());  // iconv never writes through its input
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = block.data();
        std::size_t outLeft = block.size();
        const std::size_t result = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(block.data(), block.size() - outLeft);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            std::size_t skip =
                inputIsUtf8 ? Utf8SequenceLength(static_cast<unsigned char>(*in)) : 1;
            skip = std::min(skip, inLeft);
            in += skip;
            inLeft -= skip;
            output += substitute;
        }
    }
    ::iconv_close(converter);
    return output;
}

}  // namespace

std::string AnsiToUtf8(std::string_view bytes) {
    const std::string charset = LocaleCharset();
    if (IsUtf8(charset)) {
        return DecodeUtf8Lossy(bytes);
    }
    return Convert(bytes, "UTF-8", charset.c_str(), false, "\xEF\xBF\xBD");
}

std::string Utf8ToAnsi(std::string_view text) {
    const std::string charset = LocaleCharset();
    if (IsUtf8(charset)) {
        return std::string(text);
    }
    return Convert(text, charset.c_str(), "UTF-8", true, "?");
}

}  // namespace qvplayer::support
