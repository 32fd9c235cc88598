#include "ui/Program.h"

#include <QApplication>

#include "support/qortj.h"

namespace qvplayer::ui {
namespace {

// Runs before the windows are built: member initialisers cannot call it in between otherwise.
const Settings& StartCounter(const Settings& settings) {
    support::startcounter(settings.CounterAddress.toStdString());
    return settings;
}

}  // namespace

Program::Program(const Settings& settings, std::uint16_t port)
    : Form_main(StartCounter(settings), port) {
    Form_main.SetPlayerWindow(&Form1);
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&Form_main, &TForm_main::closed, qApp, &QCoreApplication::quit);
}

}  // namespace qvplayer::ui
