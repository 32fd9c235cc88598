/*
 * Builds the ordered list of the user's languages as tags such as "zh-CN" from the environment.
 * Each entry of LANGUAGE comes first, then the first non-empty value of LC_ALL, LC_MESSAGES and
 * LANG. Empty and repeated tags are dropped, so each tag keeps its first position.
 */
#include "platform/PreferredLanguages.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace typehostmac::platform {
namespace {

// An unset variable reads as empty, the same as one set to an empty value.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read-only use
    return value != nullptr ? value : "";
}

// "zh_CN.UTF-8@modifier" becomes "zh-CN"; the C and POSIX locales speak English.
std::string languageTag(std::string_view locale) {
    // Cuts at the first '.' or '@'; a locale with neither is kept whole, because find returns
    // npos.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") {
        return "en";
    }
    std::string tag(locale);
    std::ranges::replace(tag, '_', '-');
    return tag;
}

// Linear search, so the order of first appearance is kept.
void appendOnce(std::vector<std::string>& languages, std::string tag) {
    if (!tag.empty() && std::ranges::find(languages, tag) == languages.end()) {
        languages.push_back(std::move(tag));
    }
}

}  // namespace

std::vector<std::string> preferredLanguages() {
    std::vector<std::string> languages;
    // LANGUAGE is a colon-separated priority list, ahead of the locale itself.
    const std::string list = environmentValue("LANGUAGE");
    std::string_view rest = list;
    // "de_DE:fr::en" yields de-DE, fr and en; the empty entry gives an empty tag, which appendOnce
    // drops.
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        appendOnce(languages, languageTag(rest.substr(0, colon)));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    // Only the first non-empty variable counts, so LC_ALL takes precedence over LC_MESSAGES, and
    // LC_MESSAGES over LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string locale = environmentValue(variable);
        if (!locale.empty()) {
            appendOnce(languages, languageTag(locale));
            break;
        }
    }
    return languages;
}

}  // namespace typehostmac::platform
