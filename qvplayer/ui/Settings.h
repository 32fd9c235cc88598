#pragma once

#include <QString>

namespace qvplayer::ui {

// The program's three settings, read from the INI file $XDG_CONFIG_HOME/qvplayer/qvplayer.conf
// (~/.config when XDG_CONFIG_HOME is unset), keys in its [General] group. A missing file or key
// gives the built-in default; FixedKey and CounterAddress share theirs with qvcrypt and the
// counter.
struct Settings {
    QString FixedKey;
    QString HomePageAddress;
    QString CounterAddress;

    static QString FilePath();
    static Settings Load();
};

// A placeholder under the reserved .invalid domain until the real home page is configured.
inline constexpr auto kDefaultHomePageAddress = "www.qvplayer.invalid";

}  // namespace qvplayer::ui
