// qvplayer: protects MP4 videos with a password and plays them without clear bytes on disk.
#include <QApplication>
#include <cstdio>

#include "ui/Program.h"
#include "ui/WindowsMediaPlayer.h"

int main(int argc, char* argv[]) {
    // Checked before any Qt object exists, so a machine with no display session gets this plain
    // message and exit code 2; setting QT_QPA_PLATFORM skips the check and leaves the choice of
    // platform to Qt.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(
            "qvplayer: no desktop session found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "qvplayer is a desktop program: start it from a graphical session, or use qvcrypt on "
            "a machine without a display.\n",
            stderr);
        return 2;
    }
    // Runs before the application and before Program builds the player, so no media object exists
    // yet when the back end is chosen.
    qvplayer::ui::SelectMediaBackend();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvplayer"));
    // Settings are loaded once and handed to Program; exec then runs the event loop until the
    // application quits.
    qvplayer::ui::Program program(qvplayer::ui::Settings::Load());
    program.Form_main.show();
    return QApplication::exec();
}
