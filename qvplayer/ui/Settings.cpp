/*
 * Locates and reads the program's INI settings file, each key falling back to its built-in default
 * when the file or key is missing.
 */
#include "ui/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "core/fixed_key.h"
#include "support/qortj.h"

namespace qvplayer::ui {

QString Settings::FilePath() {
    // GenericConfigLocation follows XDG_CONFIG_HOME and falls back to ~/.config.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // For example, with XDG_CONFIG_HOME unset and the home folder /home/u, this gives
    // /home/u/.config/qvplayer/qvplayer.conf.
    return QDir(base).filePath(QStringLiteral("qvplayer/qvplayer.conf"));
}

Settings Settings::Load() {
    // With the file absent QSettings holds no keys, so every read returns its fallback.
    const QSettings file(FilePath(), QSettings::IniFormat);
    const auto read = [&file](const char* key, const QString& fallback) {
        return file.value(QLatin1String(key), fallback).toString();
    };
    return Settings{
        .FixedKey = read("FixedKey", QString::fromStdU16String(std::u16string(kDefaultFixedKey))),
        .HomePageAddress = read("HomePageAddress", QString::fromUtf8(kDefaultHomePageAddress)),
        .CounterAddress =
            read("CounterAddress", QString::fromUtf8(support::kDefaultCounterAddress)),
    };
}

}  // namespace qvplayer::ui
