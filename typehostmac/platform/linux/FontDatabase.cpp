#include "platform/linux/FontDatabase.h"

namespace typehostmac::platform::detail {
namespace {

const FcChar8* fcText(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

}  // namespace

FontDatabase& FontDatabase::shared() {
    // The registrations of the process scope live as long as the process, like the library's.
    static FontDatabase database;
    return database;
}

void FontDatabase::reload() {
    // A fresh configuration rescans the folders but drops application fonts: add ours again.
    FcInitReinitialize();
    for (const auto& path : processFonts_) {
        FcConfigAppFontAddFile(nullptr, fcText(path));
    }
    foldersChanged_ = false;
}

FcConfig* FontDatabase::Access::configuration() {
    // Other programs of the session may change the folders too; fontconfig notices by time stamps.
    if (database_.foldersChanged_ || FcConfigUptoDate(nullptr) == FcFalse) {
        database_.reload();
    }
    return FcConfigGetCurrent();
}

bool FontDatabase::Access::hasProcessFont(const std::string& path) const {
    return database_.processFonts_.contains(path);
}

bool FontDatabase::Access::addProcessFont(const std::string& path) {
    configuration();
    if (FcConfigAppFontAddFile(nullptr, fcText(path)) == FcFalse) {
        return false;
    }
    database_.processFonts_.insert(path);
    return true;
}

void FontDatabase::Access::removeProcessFont(const std::string& path) {
    database_.processFonts_.erase(path);
    // fontconfig removes application fonts only all at once.
    FcConfigAppFontClear(nullptr);
    for (const auto& remaining : database_.processFonts_) {
        FcConfigAppFontAddFile(nullptr, fcText(remaining));
    }
}

}  // namespace typehostmac::platform::detail
