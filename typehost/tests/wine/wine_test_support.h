// Helpers shared by the Wine tests: folders of the prefix, test fonts, files, captured output.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace typehost::test {

// A Linux path as Wine's Z: drive shows it.
std::filesystem::path FromLinuxPath(const std::string& linuxPath);
// The committed test fonts (source tree), through Z:.
std::filesystem::path TestFontsFolder();
// CSIDL folder of the prefix's user, wide.
std::filesystem::path SpecialFolder(int csidl);

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// Wide to UTF-8, for comparing with the library's UTF-8 replies.
std::string Utf8(const std::wstring& text);

// True when GDI of this process knows a family of that name.
bool GdiKnowsFamily(const std::wstring& family);

}  // namespace typehost::test
