/*
 * Lists the faces fontconfig knows while holding the shared font database lock, and turns each
 * face into a descriptor. Family and style names are chosen for English and the display name for
 * the process's languages. The file URL names the file the host registered when a scope-folder
 * entry maps to one, otherwise fontconfig's own path. Descriptors are sorted after the lock is
 * released, while family names are collected, sorted and deduplicated under it.
 */
#include "platform/FontCollection.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>

#include "platform/FileURL.h"
#include "platform/linux/FontDatabase.h"
#include "platform/linux/FontScopeFolders.h"

namespace typehostmac::platform {
namespace {

// Deleters for fontconfig objects; unique_ptr never calls them on null.
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct StrSetDeleter {
    void operator()(FcStrSet* set) const { FcStrSetDestroy(set); }
};
struct StrListDeleter {
    void operator()(FcStrList* list) const { FcStrListDone(list); }
};

using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// fontconfig holds several values per object at indices 0, 1 and so on. The loop stops at the
// first index without one, and each string is copied because it belongs to the pattern.
std::vector<std::string> stringValues(FcPattern* font, const char* object) {
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i) {
        values.emplace_back(reinterpret_cast<const char*>(value));
    }
    return values;
}

// "zh-cn" gives "zh"; a tag without '-' or '_' is returned whole.
std::string primaryLanguage(const std::string& language) {
    return language.substr(0, language.find_first_of("-_"));
}

// The value whose language comes first in `languages` (exact tag, then same primary language),
// else the first value.
std::optional<std::string> localizedValue(FcPattern* font, const char* object,
                                          const char* langObject,
                                          const std::vector<std::string>& languages) {
    const auto values = stringValues(font, object);
    if (values.empty()) {
        return std::nullopt;
    }
    const auto langs = stringValues(font, langObject);
    for (const auto& wanted : languages) {
        // Value i belongs to language i, so values past the end of the language list come back
        // only through the fallback. Example: values {"Foo", "Bar"}, languages {"en", "zh-cn"},
        // wanted "zh-CN". The exact pass fails because comparison is case-sensitive, and the
        // primary pass matches "zh" and returns "Bar". Each wanted language runs both passes
        // before the next one is tried.
        for (std::size_t i = 0; i < values.size() && i < langs.size(); ++i) {
            if (langs[i] == wanted) {
                return values[i];
            }
        }
        for (std::size_t i = 0; i < values.size() && i < langs.size(); ++i) {
            if (primaryLanguage(langs[i]) == primaryLanguage(wanted)) {
                return values[i];
            }
        }
    }
    return values.front();
}

// The process's languages as fontconfig derives them from FC_LANG and the locale, then English.
std::vector<std::string> preferredFontLanguages() {
    std::vector<std::string> languages;
    const std::unique_ptr<FcStrSet, StrSetDeleter> defaults(FcGetDefaultLangs());
    if (defaults) {
        const std::unique_ptr<FcStrList, StrListDeleter> list(FcStrListCreate(defaults.get()));
        while (FcChar8* language = list ? FcStrListNext(list.get()) : nullptr) {
            languages.emplace_back(reinterpret_cast<const char*>(language));
        }
    }
    // "en" is always last, so English is the final choice even when fontconfig already listed it.
    languages.emplace_back("en");
    return languages;
}

FontSet listFonts(FcConfig* config, const std::vector<const char*>& objects) {
    // An empty pattern matches every font; the object set limits which properties each listed
    // pattern carries.
    const std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> wanted(FcObjectSetCreate());
    if (!all || !wanted) {
        return nullptr;
    }
    for (const char* object : objects) {
        FcObjectSetAdd(wanted.get(), object);
    }
    return FontSet(FcFontList(config, all.get(), wanted.get()));
}

std::optional<std::string> fileURLOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    std::string path(reinterpret_cast<const char*>(file));
    // Scope folders hold links; the host knows the file it registered.
    path = detail::registeredFileOfEntry(path).value_or(path);
    return FileURL::withPath(path).absoluteString();
}

}  // namespace

std::vector<FontDescriptor> availableFontDescriptors() {
    const std::vector<std::string> english{"en"};
    struct Listed {
        FontDescriptor descriptor;
        int index = 0;
    };
    std::vector<Listed> listed;
    {
        detail::FontDatabase::Access database(detail::FontDatabase::shared());
        const auto languages = preferredFontLanguages();  // fontconfig state: under the lock too
        const FontSet fonts =
            listFonts(database.configuration(),
                      {FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_FULLNAME,
                       FC_FULLNAMELANG, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX});
        if (!fonts) {
            return {};
        }
        listed.reserve(static_cast<std::size_t>(fonts->nfont));
        for (int i = 0; i < fonts->nfont; ++i) {
            FcPattern* font = fonts->fonts[i];
            Listed entry;
            // Only the first PostScript name is kept; a face with none leaves the field empty.
            auto postScript = stringValues(font, FC_POSTSCRIPT_NAME);
            if (!postScript.empty()) {
                entry.descriptor.postScriptName = postScript.front();
            }
            entry.descriptor.familyName = localizedValue(font, FC_FAMILY, FC_FAMILYLANG, english);
            entry.descriptor.displayName =
                localizedValue(font, FC_FULLNAME, FC_FULLNAMELANG, languages);
            entry.descriptor.styleName = localizedValue(font, FC_STYLE, FC_STYLELANG, english);
            entry.descriptor.url = fileURLOf(font);
            FcPatternGetInteger(font, FC_INDEX, 0, &entry.index);
            listed.push_back(std::move(entry));
        }
    }
    // The locked block has ended, so sorting runs without the lock. An empty optional orders
    // before any value, so faces without a family or style come first, and the face index
    // separates faces of one file.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return std::tie(a.descriptor.familyName, a.descriptor.styleName, a.descriptor.url,
                        a.index) <
               std::tie(b.descriptor.familyName, b.descriptor.styleName, b.descriptor.url, b.index);
    });
    std::vector<FontDescriptor> descriptors;
    descriptors.reserve(listed.size());
    for (auto& entry : listed) {
        descriptors.push_back(std::move(entry.descriptor));
    }
    return descriptors;
}

std::vector<std::string> availableFontFamilies() {
    detail::FontDatabase::Access database(detail::FontDatabase::shared());
    const FontSet fonts = listFonts(database.configuration(), {FC_FAMILY});
    std::vector<std::string> families;
    if (!fonts) {
        return families;
    }
    for (int i = 0; i < fonts->nfont; ++i) {
        // Every family value of every face counts, in all its languages. Sorting and unique then
        // drop exact duplicates only, so names that differ in case stay apart.
        for (auto& family : stringValues(fonts->fonts[i], FC_FAMILY)) {
            families.push_back(std::move(family));
        }
    }
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

}  // namespace typehostmac::platform
