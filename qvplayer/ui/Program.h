#pragma once

#include <cstdint>

#include "ui/Form1.h"
#include "ui/Form_main.h"
#include "ui/Settings.h"

namespace qvplayer::ui {

// The program's start-up in order: the usage counter starts, then the main window (which starts
// the playback server), then the hidden player window. The application quits when the main window
// has closed, even while the player window is still shown.
class Program {
public:
    explicit Program(const Settings& settings, std::uint16_t port = 8046);

    TForm_main Form_main;
    TForm1 Form1;
};

}  // namespace qvplayer::ui
