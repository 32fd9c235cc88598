/*
 * Registers and unregisters font files with the platform font manager. It works either on a
 * bar-separated batch of names resolved inside a user's sync folder or on one path. The batch
 * functions resolve the folder with syncPathForUser, build one URL per name, make one batch call
 * and then sort through the returned errors. The single-file functions check the font's current
 * scope first and map the outcome to a status code. Anything thrown inside is logged and becomes a
 * failure reply.
 */
#include <exception>
#include <vector>

#include "QuollTypehostForMac.h"
#include "platform/FileURL.h"
#include "platform/FontManager.h"
#include "platform/Log.h"

namespace typehostmac {

using platform::FileURL;
using platform::FontManagerError;
using platform::FontScope;
using platform::NSLog;
using platform::String;
using platform::stringWithFormat;
namespace font_manager = platform::font_manager;
namespace codes = platform::font_manager_error;

namespace {

// Every component counts, empty ones included; a nil list has none.
std::vector<std::string> componentsSeparatedByBar(const String& list) {
    std::vector<std::string> components;
    if (list.isNil()) {
        return components;
    }
    const std::string_view text = list.view();
    std::size_t start = 0;
    for (;;) {
        // For "a||b" the loop yields "a", "" and "b", and an empty text yields one empty
        // component. When no bar remains, `bar - start` is huge and substr takes the rest.
        const auto bar = text.find('|', start);
        components.emplace_back(text.substr(start, bar - start));
        if (bar == std::string_view::npos) {
            return components;
        }
        start = bar + 1;
    }
}

bool isFormatError(long code) {
    return code == codes::kUnrecognizedFormat || code == codes::kInvalidFontData;
}

// The URLs of the names in the sync folder, logging each with `logLine`.
template <typename LogFile>
std::vector<FileURL> urlsInSyncFolder(const std::string& syncPath,
                                      const std::vector<std::string>& names, LogFile logFile) {
    std::vector<FileURL> urls;
    urls.reserve(names.size());
    for (const auto& name : names) {
        const std::string filePath = syncPath + stringWithFormat("/%@", name);
        // The logger runs before the URL is built, so each name is logged even when building its
        // URL throws.
        logFile(filePath);
        urls.push_back(FileURL::withPath(filePath));
    }
    return urls;
}

void logError(std::string_view format, std::size_t position, const FileURL& url,
              const FontManagerError& error) {
    NSLog(format, position, url.absoluteString(), error.code, error.domain,
          error.localizedDescription, error.localizedFailureReason);
}

void logCaught(const std::exception& exception) {
    NSLog("%@", exception.what());
}

}  // namespace

std::string QuollTypehostForMac::loadFontsByFiles(const String& fileNames, const String& userName,
                                                  std::uint32_t scope) {
    try {
        const auto syncPath = syncPathForUser(userName);
        if (!syncPath) {
            return "fail:";
        }
        const auto names = componentsSeparatedByBar(fileNames);
        const auto urls = urlsInSyncFolder(*syncPath, names, [&](const std::string& filePath) {
            NSLog("path:%@,lastPath:%@", *syncPath, filePath);
        });

        std::vector<FontManagerError> errors;
        // One call registers the whole batch, and `errors` is read only when that call reports
        // failure.
        if (font_manager::registerFontsForURLs(urls, scope, errors)) {
            return "";
        }
        bool formatErrorSeen = false;
        for (std::size_t position = 0; position < errors.size(); ++position) {
            const auto& error = errors[position];
            // A file that is already active is neither logged nor able to make the batch fail.
            if (error.code == codes::kAlreadyRegistered) {
                continue;
            }
            // The URL is the one that failed, which is not the one at the error's position once an
            // earlier file succeeded.
            logError("Regist Fonts Failed: %d||%@||%ld||%@||%@||%@", position,
                     urls.at(error.urlIndex), error);
            formatErrorSeen = formatErrorSeen || isFormatError(error.code);
        }
        // Missing files and files already active are logged only; the host retries those itself.
        if (!formatErrorSeen) {
            return "";
        }
        // With a single name the failing file can only be position 0, so no second pass is needed.
        if (names.size() < 2) {
            return "fail:|0";
        }
        // Find which files are not fonts; the ones the batch registered now fail as already
        // registered and are not reported.
        std::string failures;
        // The second pass tries one file at a time to learn which positions are not fonts. For
        // names "a|b|c" where only b is no font, `failures` becomes "|1" and the reply "fail:|1".
        for (std::size_t position = 0; position < urls.size(); ++position) {
            FontManagerError error;
            if (!font_manager::registerFontForURL(urls[position], scope, &error) &&
                isFormatError(error.code)) {
                logError("Regist Font Failed: %d||%@||%ld||%@||%@||%@", position, urls[position],
                         error);
                failures += stringWithFormat("|%d", position);
            }
        }
        // If the second pass finds no format error after all, the batch is reported as a success.
        return failures.empty() ? std::string() : stringWithFormat("fail:%@", failures);
    } catch (const std::exception& exception) {
        logCaught(exception);
        return "fail:";
    }
}

std::string QuollTypehostForMac::unloadFontsByFiles(const String& fileNames, const String& userName,
                                                    std::uint32_t scope) {
    try {
        const auto syncPath = syncPathForUser(userName);
        if (!syncPath) {
            return "fail:";
        }
        const auto urls =
            urlsInSyncFolder(*syncPath, componentsSeparatedByBar(fileNames),
                             [](const std::string& filePath) { NSLog("lastPath:%@", filePath); });
        std::vector<FontManagerError> errors;
        // Errors are only logged, and fonts that were not registered are skipped even in the log.
        if (!font_manager::unregisterFontsForURLs(urls, scope, errors)) {
            for (std::size_t position = 0; position < errors.size(); ++position) {
                const auto& error = errors[position];
                if (error.code != codes::kNotRegistered) {
                    logError("UnRegist Fonts Failed: %d||%@||%ld||%@||%@||%@", position,
                             urls.at(error.urlIndex), error);
                }
            }
        }
        // Deactivation reports no files to the host: what stays active is harmless to it.
        return "";
    } catch (const std::exception& exception) {
        logCaught(exception);
        return "fail:";
    }
}

std::int32_t QuollTypehostForMac::loadFontByFile(const String& path, std::uint32_t scope) {
    try {
        const auto url = FileURL::withPath(path.view());
        // A font already active in any scope is left alone and reported without a second
        // registration.
        if (font_manager::getScopeForURL(url) != FontScope::None) {
            return kAlreadyOrNotRegistered;
        }
        // No error details are asked for, because only success or refusal decides the status.
        return font_manager::registerFontForURL(url, scope, nullptr) ? kDone : kRefused;
    } catch (const std::exception& exception) {
        logCaught(exception);
        return kFailureCaught;
    }
}

std::int32_t QuollTypehostForMac::unloadFontByFile(const String& path, std::uint32_t scope) {
    try {
        const auto url = FileURL::withPath(path.view());
        const FontScope registered = font_manager::getScopeForURL(url);
        if (registered == FontScope::None) {
            return kAlreadyOrNotRegistered;
        }
        // A font registered in a different scope is not touched. The registered scope is compared
        // with the caller's scope as a number.
        if (static_cast<std::uint32_t>(registered) != scope) {
            return kOtherScope;
        }
        return font_manager::unregisterFontForURL(url, scope, nullptr) ? kDone : kRefused;
    } catch (const std::exception& exception) {
        logCaught(exception);
        return kFailureCaught;
    }
}

}  // namespace typehostmac
