#include "ui/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace qvplayer::ui {

QString Settings::FilePath() {
    // GenericConfigLocation follows XDG_CONFIG_HOME and falls back to ~/.config.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("qvplayer/qvplayer.conf"));
}

Settings Settings::Load() {
    const QSettings file(FilePath(), QSettings::IniFormat);
    const auto read = [&file](const char* key, const char* fallback) {
        return file.value(QLatin1String(key), QString::fromUtf8(fallback)).toString();
    };
    return Settings{
        .FixedKey = read("FixedKey", kDefaultFixedKey),
        .HomePageAddress = read("HomePageAddress", kDefaultHomePageAddress),
        .CounterAddress = read("CounterAddress", kDefaultCounterAddress),
    };
}

}  // namespace qvplayer::ui
