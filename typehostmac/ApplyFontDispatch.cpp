/*
 * Routes a font request from an application tag to the manager that applies it. applyFontWithInfo
 * parses JSON font information, logs its three name members, and gives the chosen applier the
 * family name, the PostScript name, or family and subfamily joined by a tab, according to the
 * applier's FontValue. applyFontWithName passes one name unchanged to the first seven appliers
 * only. An unknown tag yields no reply, and a missing or non-string member reaches the applier as
 * an absent value.
 */
#include "ApplyFontDispatch.h"

#include <array>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string_view>

#include "ApplicationManager/AfterEffectsManager.h"
#include "ApplicationManager/IllustratorManager.h"
#include "ApplicationManager/InDesignManager.h"
#include "ApplicationManager/KeynoteManager.h"
#include "ApplicationManager/PhotoshopManager.h"
#include "ApplicationManager/PowerPointManager.h"
#include "ApplicationManager/SketchManager.h"
#include "ApplicationManager/WordManager.h"
#include "ApplicationManager/WpsOfficeManager.h"
#include "platform/Log.h"

namespace typehostmac {
namespace {

using FontText = std::optional<std::string>;

// Which names of the font an application is given.
enum class FontValue { family, postScriptName, familyAndStyle };

// Each row has an application tag, the font name that application takes, and its static setter.
struct Applier {
    std::string_view tag;
    FontValue value;
    std::optional<std::string> (*apply)(const FontText&);
};

// Compared in this order; the single-name requests know only the first seven.
constexpr std::array kAppliers{
    Applier{"wpsoffice", FontValue::family, &WpsOfficeManager::setTextFont},
    Applier{"photoshop", FontValue::postScriptName, &PhotoshopManager::setTextFont},
    Applier{"illustrator", FontValue::postScriptName, &IllustratorManager::setTextFont},
    Applier{"indesign", FontValue::familyAndStyle, &InDesignManager::setTextFont},
    Applier{"aftereffects", FontValue::postScriptName, &AfterEffectsManager::setTextFont},
    Applier{"word", FontValue::family, &WordManager::setTextFont},
    Applier{"powerpoint", FontValue::family, &PowerPointManager::setTextFont},
    Applier{"keynote", FontValue::postScriptName, &KeynoteManager::setTextFonts},
    Applier{"sketch", FontValue::postScriptName, &SketchManager::setTextFont},
};
// Keynote and Sketch, the last two rows, are left out of applyFontWithName.
constexpr size_t kSingleNameAppliers = 7;

const Applier* findApplier(std::span<const Applier> appliers, const platform::String& tag) {
    // A nil tag matches no applier.
    if (tag.isNil()) {
        return nullptr;
    }
    for (const auto& applier : appliers) {
        // Matching is exact and case-sensitive, so "Word" finds nothing.
        if (applier.tag == tag.view()) {
            return &applier;
        }
    }
    return nullptr;
}

// A member as text; a missing member or one of another type has no text.
FontText textMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// A member as the log shows it: "(null)" when missing, other types in JSON form.
FontText printedMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    // For example, a number 12 logs as "12", and an object is logged in its JSON form.
    return found->is_string() ? found->get<std::string>() : found->dump();
}

FontText familyAndStyle(const FontText& family, const FontText& style) {
    if (!family || !style) {
        return std::nullopt;
    }
    // For example, "Family" and "Bold" become "Family\tBold"; either one missing gives an absent
    // value.
    return platform::stringWithFormat("%@\t%@", *family, *style);
}

}  // namespace

std::optional<std::string> applyFontWithInfo(const platform::String& fontNameInfo,
                                             const platform::String& appTag) {
    if (fontNameInfo.isNil()) {
        // A nil information string throws, and the export turns that into a "fail: " reply.
        throw std::invalid_argument("the font information is not UTF-8 text");
    }
    nlohmann::json info;
    try {
        info = nlohmann::json::parse(fontNameInfo.view());
    } catch (const nlohmann::json::parse_error& error) {
        platform::NSLog("%@", error.what());
        // Unparsable text is logged and answered with the empty text, not a failure.
        return std::string();
    }
    // Like the platform's JSON reader, a bare value at the top is a parse error ...
    if (info.is_primitive()) {
        platform::NSLog("%@", "JSON text did not start with an array or object");
        return std::string();
    }
    // ... while an array parses but has no members to read.
    if (!info.is_object()) {
        // For example, "[1]" reaches here and throws, while "1" took the branch above.
        throw std::invalid_argument("the font information is not a JSON object");
    }

    // The names are logged before the tag is checked, so requests with an unknown tag are logged
    // too.
    platform::NSLog("%@|%@|%@", printedMember(info, "fontFamily"),
                    printedMember(info, "fontSubfamily"), printedMember(info, "postScriptName"));
    const auto* applier = findApplier(kAppliers, appTag);
    if (applier == nullptr) {
        return std::nullopt;
    }
    switch (applier->value) {
        case FontValue::family:
            return applier->apply(textMember(info, "fontFamily"));
        case FontValue::postScriptName:
            return applier->apply(textMember(info, "postScriptName"));
        case FontValue::familyAndStyle:
            return applier->apply(
                familyAndStyle(textMember(info, "fontFamily"), textMember(info, "fontSubfamily")));
    }
    // Reached only for a FontValue outside the three cases.
    return std::nullopt;
}

std::optional<std::string> applyFontWithName(const platform::String& fontName,
                                             const platform::String& appTag) {
    const auto* applier = findApplier(std::span(kAppliers).first<kSingleNameAppliers>(), appTag);
    if (applier == nullptr) {
        return std::nullopt;
    }
    // A nil name reaches the applier as an absent value.
    return applier->apply(fontName.isNil() ? FontText() : FontText(fontName.str()));
}

}  // namespace typehostmac
