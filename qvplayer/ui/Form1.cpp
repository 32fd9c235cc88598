/*
 * Builds the player window with one player filling it edge to edge, and starts playback by handing
 * the address to the player before showing and raising the window.
 */
#include "ui/Form1.h"

#include <QVBoxLayout>

#include "ui/WindowsMediaPlayer.h"

namespace qvplayer::ui {

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("播放视频"));
    QFont face(QStringLiteral("Tahoma"));
    face.setPixelSize(11);
    setFont(face);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    player1 = new TWindowsMediaPlayer(this);
    player1->setObjectName(QStringLiteral("player1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(player1);
    resize(695, 312);
}

void TForm1::StartPlayback(const QString& address) {
    // setURL closes whatever was loaded first, so a second call replaces the current video.
    player1->setURL(address);
    show();
    raise();
    activateWindow();
}

void TForm1::CloseMedia() {
    player1->close();
}

}  // namespace qvplayer::ui
