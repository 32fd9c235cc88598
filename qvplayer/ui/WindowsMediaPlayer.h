#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAudioOutput;
class QBuffer;
class QLabel;
class QMediaPlayer;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QSlider;
class QToolButton;
class QVideoWidget;

namespace qvplayer::ui {

// Points the process at Qt's FFmpeg media back end. Must run before the first media object
// (player, audio output or device query) exists.
void SelectMediaBackend();

// The embedded media player: a video area with a full control bar. Setting URL fetches the whole
// address into memory, with a visible progress, and plays it from there as soon as it has
// arrived; the playback server ignores ranges, so playing from memory is what makes seeking work.
class TWindowsMediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TWindowsMediaPlayer(QWidget* parent = nullptr);
    ~TWindowsMediaPlayer() override;

    TWindowsMediaPlayer(const TWindowsMediaPlayer&) = delete;
    TWindowsMediaPlayer& operator=(const TWindowsMediaPlayer&) = delete;
    TWindowsMediaPlayer(TWindowsMediaPlayer&&) = delete;
    TWindowsMediaPlayer& operator=(TWindowsMediaPlayer&&) = delete;

    [[nodiscard]] QString URL() const { return url_; }
    // Opens the address and plays it once fetched; an empty address only closes the media.
    void setURL(const QString& address);
    // Aborts a fetch, stops playback and frees the media and its bytes; harmless when nothing is
    // open. Shadows QWidget::close on purpose: this is the player's own "close the media".
    void close();

    // Volume in per cent, 50 by default; kept even while no audio device exists.
    [[nodiscard]] int volume() const noexcept { return volume_; }
    void setVolume(int percent);

    [[nodiscard]] bool isFetching() const noexcept { return !reply_.isNull(); }
    [[nodiscard]] bool hasAudioOutput() const noexcept { return audio_ != nullptr; }
    [[nodiscard]] QMediaPlayer* mediaPlayer() const noexcept { return player_; }
    [[nodiscard]] QVideoWidget* videoWidget() const noexcept { return video_; }
    [[nodiscard]] QProgressBar* fetchProgress() const noexcept { return fetchProgress_; }
    [[nodiscard]] QString statusText() const;

signals:
    // The whole media has arrived and playback has been asked for.
    void mediaLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControlBar();
    void StartFetch(const QString& address);
    void OnFetchProgress(qint64 received, qint64 total);
    void OnFetchFinished();
    void PlayFetchedBytes();
    void AttachAudioIfPresent();
    void ReleaseMedia();
    void UpdatePosition(qint64 position);
    void UpdateDuration(qint64 duration);
    void UpdatePlayButton();
    void ShowStatus(const QString& text);

    QString url_;
    int volume_ = 50;
    QByteArray fetched_;
    QPointer<QNetworkReply> reply_;
    QPointer<QBuffer> buffer_;

    QNetworkAccessManager* network_ = nullptr;
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    QVideoWidget* video_ = nullptr;
    QProgressBar* fetchProgress_ = nullptr;
    QLabel* status_ = nullptr;
    QToolButton* playPause_ = nullptr;
    QToolButton* stop_ = nullptr;
    QSlider* position_ = nullptr;
    QLabel* time_ = nullptr;
    QSlider* volumeSlider_ = nullptr;
    QToolButton* fullScreen_ = nullptr;
};

}  // namespace qvplayer::ui
