// qvplayer: protects MP4 videos with a password and plays them without clear bytes on disk.
#include <QApplication>
#include <cstdio>

#include "support/qortj.h"
#include "ui/Form1.h"
#include "ui/Form_main.h"
#include "ui/Settings.h"
#include "ui/WindowsMediaPlayer.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(
            "qvplayer: no desktop session found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "qvplayer is a desktop program: start it from a graphical session, or use qvcrypt on "
            "a machine without a display.\n",
            stderr);
        return 2;
    }
    qvplayer::ui::SelectMediaBackend();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvplayer"));
    // The program ends with the main window, even while the player window is still shown.
    QApplication::setQuitOnLastWindowClosed(false);

    const qvplayer::ui::Settings settings = qvplayer::ui::Settings::Load();
    qvplayer::support::startcounter(settings.CounterAddress.toStdString());

    qvplayer::ui::TForm_main Form_main(settings);
    qvplayer::ui::TForm1 Form1;
    Form_main.SetPlayerWindow(&Form1);
    QObject::connect(&Form_main, &qvplayer::ui::TForm_main::closed, &app, &QApplication::quit);
    Form_main.show();
    return QApplication::exec();
}
