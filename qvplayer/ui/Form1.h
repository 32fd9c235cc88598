#pragma once

#include <QWidget>

namespace qvplayer::ui {

class TWindowsMediaPlayer;

// The player window: one media player filling the window. Closing it only hides it; the media
// stays open until the main window closes it.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Points player1 at the address and shows the window, brought to the front when already shown.
    void StartPlayback(const QString& address);
    // Stops playback and releases the media; harmless when nothing is open.
    void CloseMedia();

    TWindowsMediaPlayer* player1 = nullptr;
};

}  // namespace qvplayer::ui
