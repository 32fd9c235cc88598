#pragma once

#include <QString>

namespace qvplayer::ui {

// The program's three settings, read from the INI file $XDG_CONFIG_HOME/qvplayer/qvplayer.conf
// (~/.config when XDG_CONFIG_HOME is unset). A missing file or key gives the built-in default.
struct Settings {
    QString FixedKey;
    QString HomePageAddress;
    QString CounterAddress;

    static QString FilePath();
    static Settings Load();
};

inline constexpr auto kDefaultFixedKey = "Tb4nWq8sLe2zKc";
// Placeholders under the reserved .invalid domain until the real hosts are configured.
inline constexpr auto kDefaultHomePageAddress = "www.qvplayer.invalid";
inline constexpr auto kDefaultCounterAddress = "http://www.qvplayer.invalid/soft/Counter.asp";

}  // namespace qvplayer::ui
