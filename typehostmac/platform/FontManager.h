// Scoped font registration: process (this process only), session (every program of the login
// session, through a folder under $XDG_RUNTIME_DIR that fontconfig reads), persistent
// ($XDG_DATA_HOME/fonts). All calls are serialised process-wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileURL.h"

namespace typehostmac::platform {

enum class FontScope : std::uint32_t { None = 0, Process = 1, Persistent = 2, Session = 3 };

namespace font_manager_error {
inline constexpr long kFileNotFound = 101;
inline constexpr long kInsufficientPermissions = 102;
inline constexpr long kUnrecognizedFormat = 103;
inline constexpr long kInvalidFontData = 104;
inline constexpr long kAlreadyRegistered = 105;
inline constexpr long kNotRegistered = 201;
inline constexpr long kRegistrationFailed = 301;
}  // namespace font_manager_error

struct FontManagerError {
    long code = 0;
    std::string domain;
    std::string localizedDescription;
    std::string localizedFailureReason;
    std::size_t urlIndex = 0;  // position of the failed URL in the list handed in
};

namespace font_manager {

// Registers every URL it can; false when any failed, with one error per failed URL in list order.
bool registerFontsForURLs(std::span<const FileURL> urls, std::uint32_t scope,
                          std::vector<FontManagerError>& errors);
bool registerFontForURL(const FileURL& url, std::uint32_t scope, FontManagerError* error);
bool unregisterFontsForURLs(std::span<const FileURL> urls, std::uint32_t scope,
                            std::vector<FontManagerError>& errors);
bool unregisterFontForURL(const FileURL& url, std::uint32_t scope, FontManagerError* error);
// The scope in which the URL is registered, None when it is not.
FontScope getScopeForURL(const FileURL& url);

}  // namespace font_manager
}  // namespace typehostmac::platform
