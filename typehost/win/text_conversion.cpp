/*
 * Converts between UTF-16 and the ANSI or UTF-8 code page with the two-call Windows pattern:
 * measure, allocate, convert, then drop the terminator. A null pointer or a failure at either call
 * gives an empty string.
 */
#include "win/text_conversion.h"

#include <windows.h>

namespace typehost {
namespace {

std::wstring MultiByteToWide(UINT codePage, const char* text) {
    if (text == nullptr) {
        return {};
    }
    // Length -1: the terminator is counted and converted too.
    const int units = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    // Zero signals failure; even "" converts to one unit, its terminator.
    if (units <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    // The second call can still fail, and a partly filled buffer is never returned.
    if (MultiByteToWideChar(codePage, 0, text, -1, wide.data(), units) <= 0) {
        return {};
    }
    wide.resize(static_cast<std::size_t>(units) - 1);  // drop the converted terminator
    return wide;
}

std::string WideToMultiByte(UINT codePage, const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    const int bytes = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(codePage, 0, text, -1, narrow.data(), bytes, nullptr, nullptr) <= 0) {
        return {};
    }
    // Example: L"ab" measures 3 bytes and ends as "ab".
    narrow.resize(static_cast<std::size_t>(bytes) - 1);
    return narrow;
}

}  // namespace

std::wstring AnsiToWide(const char* text) {
    return MultiByteToWide(CP_ACP, text);
}

std::wstring Utf8ToWide(const char* text) {
    return MultiByteToWide(CP_UTF8, text);
}

std::string WideToUtf8(const wchar_t* text) {
    return WideToMultiByte(CP_UTF8, text);
}

std::string WideToAnsi(const wchar_t* text) {
    return WideToMultiByte(CP_ACP, text);
}

}  // namespace typehost
