// The frame as a host meets it: exports, replies, conversions, the boundary.
#include <gtest/gtest.h>

#include "dll_loader.h"

namespace typehost::test {
namespace {

TEST(Frame, ExportsResolveUnderUndecoratedNames) {
    for (const char* name : {"GetSyncPathAsync", "LoadFontsByFilesAsync", "UnloadFontsByFilesAsync",
                             "GetLocalFonts", "WritePsUserConfig"}) {
        EXPECT_NE(Dll().Find(name), nullptr) << name;
    }
}

}  // namespace
}  // namespace typehost::test
