/*
 * Decides in stages whether a path holds a usable font: file-system checks with stat and access,
 * then two FreeType opens, then a fontconfig query. Each stage maps its failure to one
 * FontFileCheck value, and the first failure is returned. The FreeType library, the faces and the
 * fontconfig pattern are held by unique_ptr deleters, so they are freed on every early return.
 */
#include "platform/linux/FontProbe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

#include <fontconfig/fcfreetype.h>

#include <cerrno>
#include <memory>

namespace typehostmac::platform::detail {
namespace {

struct FreeTypeLibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using FreeTypeLibrary = std::unique_ptr<std::remove_pointer_t<FT_Library>, FreeTypeLibraryDeleter>;

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

// An unknown-format error means the file is not a font at all. Any other error, a null face or a
// file reporting no faces counts as invalid data. The face is wrapped before these checks so it is
// freed on every path.
FontFileCheck checkFace(FT_Library library, const std::string& path, FT_Long index) {
    FT_Face raw = nullptr;
    const FT_Error error = FT_New_Face(library, path.c_str(), index, &raw);
    const Face face(raw);
    if (error == FT_Err_Unknown_File_Format) {
        return FontFileCheck::NotAFont;
    }
    if (error != FT_Err_Ok || face == nullptr || face->num_faces < 1) {
        return FontFileCheck::InvalidData;
    }
    return FontFileCheck::Font;
}

}  // namespace

FontFileCheck probeFontFile(const std::string& path) {
    struct stat info {};
    // Only EACCES is read as unreadable; any other stat failure is reported as missing.
    if (::stat(path.c_str(), &info) != 0) {
        return errno == EACCES ? FontFileCheck::Unreadable : FontFileCheck::Missing;
    }
    // Folders, devices and empty files are refused here, before FreeType sees them.
    if (!S_ISREG(info.st_mode) || info.st_size == 0) {
        return FontFileCheck::NotAFont;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return FontFileCheck::Unreadable;
    }
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != FT_Err_Ok) {
        return FontFileCheck::InvalidData;
    }
    const FreeTypeLibrary library(raw);
    // Face -1 only identifies the format; face 0 makes FreeType read the tables.
    if (const auto format = checkFace(library.get(), path, -1); format != FontFileCheck::Font) {
        return format;
    }
    // When the format is recognised but face 0 fails to load, the result is invalid data, even if
    // that error would otherwise read as an unknown format.
    if (const auto tables = checkFace(library.get(), path, 0); tables != FontFileCheck::Font) {
        return FontFileCheck::InvalidData;
    }
    // What fontconfig cannot describe would never be listed, so it counts as bad data too.
    int count = 0;
    // Queries face 0 only, the same face FreeType loaded above.
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count));
    return pattern ? FontFileCheck::Font : FontFileCheck::InvalidData;
}

}  // namespace typehostmac::platform::detail
