// The settings file as the desktop program writes it (QSettings, INI format) is read back by the
// Qt-free reader that qvcrypt uses, so both encrypt under the same FixedKey.

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include "core/fixed_key.h"
#include "test_support.h"

namespace qvplayer {
namespace {

TEST(ReadFixedKey, ReadsWhatQSettingsWrites) {
    const testing::TempFolder folder;
    const auto file = folder / "qvplayer.conf";
    const std::u16string keys[] = {
        u"Tb4nWq8sLe2zKc",
        u"密钥 with spaces",
        u"semi;colon, comma \"quoted\" back\\slash",
        u"\ttab and\nnewline",
        u"@at the start",
        u" padded ",
        u"",
        u"emoji \U0001F600",
    };
    for (const auto& key : keys) {
        {
            QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
            settings.setValue("HomePageAddress", "www.example.com");
            settings.setValue("FixedKey", QString::fromStdU16String(key));
        }
        EXPECT_EQ(ReadFixedKey(file), key) << testing::ReadFile(file).size();
    }
}

}  // namespace
}  // namespace qvplayer
