/*
 * Plays a video fetched over HTTP entirely from memory: setURL closes any current media and starts
 * a GET whose bytes accumulate in fetched_, and on success they move into a QBuffer that becomes
 * the media player's source device. close aborts a pending fetch, drops collected bytes and
 * releases the media; it runs from setURL and the destructor, so at most one fetch or buffer
 * exists at a time. A control bar is kept in step with the player through its position, duration
 * and state signals, and errors show in the status label.
 */
#include "ui/WindowsMediaPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <algorithm>
#include <limits>
#include <utility>

namespace qvplayer::ui {
namespace {

// Drops the milliseconds and shows hours only when nonzero: 3725000 ms gives 3725 s and 1:02:05,
// while 65000 ms gives 01:05.
QString FormatTime(qint64 milliseconds) {
    const qint64 seconds = milliseconds / 1000;
    const qint64 hours = seconds / 3600;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString minutesSeconds = two((seconds / 60) % 60) + QLatin1Char(':') + two(seconds % 60);
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minutesSeconds : minutesSeconds;
}

QToolButton* MakeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

void SelectMediaBackend() {
    // The GStreamer back end cannot play from a memory device reliably; FFmpeg can.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

TWindowsMediaPlayer::TWindowsMediaPlayer(QWidget* parent) : QWidget(parent) {
    // Called before this widget's QMediaPlayer is created.
    SelectMediaBackend();
    network_ = new QNetworkAccessManager(this);
    // The player only ever fetches from the program's own loopback server: never via a proxy.
    network_->setProxy(QNetworkProxy::NoProxy);
    player_ = new QMediaPlayer(this);
    video_ = new QVideoWidget(this);
    video_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    player_->setVideoOutput(video_);
    // The filter gives double-click and Esc on the video their full-screen meanings in
    // eventFilter.
    video_->installEventFilter(this);

    status_ = new QLabel(this);
    status_->setAlignment(Qt::AlignCenter);
    // The status label and fetch bar start hidden and show only for an error text or a fetch in
    // progress.
    status_->hide();
    fetchProgress_ = new QProgressBar(this);
    fetchProgress_->setRange(0, 100);
    fetchProgress_->setTextVisible(true);
    fetchProgress_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(video_, 1);
    layout->addWidget(status_);
    layout->addWidget(fetchProgress_);
    BuildControlBar();

    connect(player_, &QMediaPlayer::positionChanged, this, &TWindowsMediaPlayer::UpdatePosition);
    connect(player_, &QMediaPlayer::durationChanged, this, &TWindowsMediaPlayer::UpdateDuration);
    connect(player_, &QMediaPlayer::playbackStateChanged, this,
            &TWindowsMediaPlayer::UpdatePlayButton);
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error /*error*/, const QString& message) { ShowStatus(message); });
}

TWindowsMediaPlayer::~TWindowsMediaPlayer() {
    // Aborts any fetch and releases the buffer while the player and its children still exist.
    close();
}

void TWindowsMediaPlayer::BuildControlBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);

    playPause_ = MakeButton(bar, QStyle::SP_MediaPlay, tr("Play"));
    stop_ = MakeButton(bar, QStyle::SP_MediaStop, tr("Stop"));
    position_ = new QSlider(Qt::Horizontal, bar);
    // Range 0..0 until a duration arrives through UpdateDuration.
    position_->setRange(0, 0);
    time_ = new QLabel(FormatTime(0) + QStringLiteral(" / ") + FormatTime(0), bar);
    auto* volumeIcon = new QLabel(bar);
    volumeIcon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16));
    volumeSlider_ = new QSlider(Qt::Horizontal, bar);
    volumeSlider_->setRange(0, 100);
    volumeSlider_->setValue(volume_);
    volumeSlider_->setFixedWidth(80);
    volumeSlider_->setToolTip(tr("Volume"));
    fullScreen_ = MakeButton(bar, QStyle::SP_TitleBarMaxButton, tr("Full screen"));

    playPause_->setObjectName(QStringLiteral("playPause"));
    stop_->setObjectName(QStringLiteral("stop"));
    position_->setObjectName(QStringLiteral("position"));
    volumeSlider_->setObjectName(QStringLiteral("volume"));
    fullScreen_->setObjectName(QStringLiteral("fullScreen"));
    row->addWidget(playPause_);
    row->addWidget(stop_);
    row->addWidget(position_, 1);
    row->addWidget(time_);
    row->addWidget(volumeIcon);
    row->addWidget(volumeSlider_);
    row->addWidget(fullScreen_);
    layout()->addWidget(bar);

    connect(playPause_, &QToolButton::clicked, this, [this] {
        if (player_->playbackState() == QMediaPlayer::PlayingState) {
            player_->pause();
        } else {
            player_->play();
        }
    });
    connect(stop_, &QToolButton::clicked, player_, &QMediaPlayer::stop);
    // Seeks in both directions; the whole media is in memory.
    connect(position_, &QSlider::sliderMoved, player_, &QMediaPlayer::setPosition);
    // Clicks on the groove and keyboard steps move the slider without sliderMoved; these actions
    // seek to the slider's new position, while drags are handled by sliderMoved.
    connect(position_, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction) {
            player_->setPosition(position_->sliderPosition());
        }
    });
    // setVolume writes the slider back only when it differs, so this connection does not loop.
    connect(volumeSlider_, &QSlider::valueChanged, this, &TWindowsMediaPlayer::setVolume);
    // The button only enters full screen; eventFilter handles leaving it.
    connect(fullScreen_, &QToolButton::clicked, this, [this] { video_->setFullScreen(true); });
}

bool TWindowsMediaPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == video_) {
        // Double-click toggles full screen; Esc leaves it.
        if (event->type() == QEvent::MouseButtonDblClick) {
            video_->setFullScreen(!video_->isFullScreen());
            return true;
        }
        // Esc is consumed only in full screen; otherwise it falls through to the default handling.
        const auto* key = dynamic_cast<QKeyEvent*>(event);
        if (key != nullptr && key->type() == QEvent::KeyPress && video_->isFullScreen() &&
            key->key() == Qt::Key_Escape) {
            video_->setFullScreen(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TWindowsMediaPlayer::setVolume(int percent) {
    // Clamped to 0..100, e.g. 150 becomes 100 and an output volume of 1.0; with no audio output
    // yet the value waits in volume_ for AttachAudioIfPresent.
    volume_ = std::clamp(percent, 0, 100);
    if (volumeSlider_->value() != volume_) {
        volumeSlider_->setValue(volume_);
    }
    if (audio_ != nullptr) {
        audio_->setVolume(static_cast<float>(volume_) / 100.0F);
    }
}

void TWindowsMediaPlayer::setURL(const QString& address) {
    close();
    url_ = address;
    // An empty address only closes.
    if (!address.isEmpty()) {
        StartFetch(address);
    }
}

void TWindowsMediaPlayer::close() {
    if (!reply_.isNull()) {
        // reply_ is cleared and the reply disconnected before abort, so the finished signal that
        // abort raises reaches no handler here.
        QNetworkReply* reply = reply_;
        reply_.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // Collected bytes are freed even when the fetch had not finished.
    fetched_ = QByteArray();
    fetchProgress_->hide();
    status_->hide();
    ReleaseMedia();
}

void TWindowsMediaPlayer::ReleaseMedia() {
    player_->stop();
    // Stop and an empty source detach the buffer from the player before it is freed below.
    player_->setSource(QUrl());
    if (!buffer_.isNull()) {
        // The back end has let go of the device; free it (and its bytes) once control is back
        // in the event loop, in case a decoder thread is still unwinding.
        buffer_->close();
        buffer_->deleteLater();
        buffer_.clear();
    }
    // Resets the slider range to 0..0 and the shown duration to 00:00.
    UpdatePosition(0);
    UpdateDuration(0);
}

void TWindowsMediaPlayer::StartFetch(const QString& address) {
    QNetworkRequest request{QUrl(address)};
    // The video is never wanted on disk, not even in a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = network_->get(request);
    // reply_ marks the one current fetch; close and OnFetchFinished both clear it before letting
    // go of the reply.
    reply_ = reply;
    fetchProgress_->setValue(0);
    // %p shows the bar's percentage, which still reads as percent after OnFetchProgress switches
    // the range to 0..1000.
    fetchProgress_->setFormat(tr("Loading %p%"));
    fetchProgress_->show();

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        // A missing header reads as 0, so nothing is reserved; a known length such as 50000000
        // bytes is reserved once instead of the array growing step by step.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > 0 && length < std::numeric_limits<qsizetype>::max()) {
            fetched_.reserve(static_cast<qsizetype>(length));
        }
    });
    // Taking the bytes as they come keeps only one copy of the video in memory.
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply] { fetched_ += reply->readAll(); });
    connect(reply, &QNetworkReply::downloadProgress, this, &TWindowsMediaPlayer::OnFetchProgress);
    connect(reply, &QNetworkReply::finished, this, &TWindowsMediaPlayer::OnFetchFinished);
}

void TWindowsMediaPlayer::OnFetchProgress(qint64 received, qint64 total) {
    // Per mille for finer steps: 250000 of 1000000 bytes gives 250, shown as 25%.
    if (total > 0) {
        fetchProgress_->setRange(0, 1000);
        fetchProgress_->setValue(static_cast<int>(received * 1000 / total));
    } else {
        fetchProgress_->setRange(0, 0);  // Length unknown: a busy bar.
    }
}

void TWindowsMediaPlayer::OnFetchFinished() {
    QNetworkReply* reply = reply_;
    // A null reply_ means close already took the reply, so a late finished does nothing.
    if (reply == nullptr) {
        return;
    }
    reply_.clear();
    reply->deleteLater();
    fetchProgress_->hide();
    // On error the partial bytes are dropped and the reply's message shown; nothing plays.
    if (reply->error() != QNetworkReply::NoError) {
        fetched_ = QByteArray();
        ShowStatus(reply->errorString());
        return;
    }
    // Bytes that arrived after the last readyRead are appended before playing.
    fetched_ += reply->readAll();
    PlayFetchedBytes();
}

void TWindowsMediaPlayer::PlayFetchedBytes() {
    auto* buffer = new QBuffer(this);
    // The bytes move into the buffer and fetched_ is left empty, so only one copy stays in memory.
    buffer->setData(std::exchange(fetched_, QByteArray()));
    buffer->open(QIODevice::ReadOnly);
    // Held in buffer_ so ReleaseMedia can free it when the media is closed.
    buffer_ = buffer;
    // Audio is settled before the source is set and playback starts.
    AttachAudioIfPresent();
    player_->setSourceDevice(buffer, QUrl(url_));
    player_->play();
    emit mediaLoaded();
}

void TWindowsMediaPlayer::AttachAudioIfPresent() {
    // Attaching an output with no audio device to back it crashes the back end, so sound is
    // wired up only while the system offers a device.
    const bool deviceExists = !QMediaDevices::audioOutputs().isEmpty();
    // Checked on each play, so an output is added or removed as devices appear or vanish between
    // videos.
    if (deviceExists && audio_ == nullptr) {
        audio_ = new QAudioOutput(this);
        audio_->setVolume(static_cast<float>(volume_) / 100.0F);
        player_->setAudioOutput(audio_);
    } else if (!deviceExists && audio_ != nullptr) {
        player_->setAudioOutput(nullptr);
        audio_->deleteLater();
        audio_ = nullptr;
    }
}

void TWindowsMediaPlayer::UpdatePosition(qint64 position) {
    // While the user holds the slider, position updates do not pull it back.
    if (!position_->isSliderDown()) {
        position_->setValue(static_cast<int>(position));
    }
    time_->setText(FormatTime(position) + QStringLiteral(" / ") + FormatTime(player_->duration()));
}

void TWindowsMediaPlayer::UpdateDuration(qint64 duration) {
    // The slider works in milliseconds, its maximum being the duration.
    position_->setRange(0, static_cast<int>(duration));
    time_->setText(FormatTime(player_->position()) + QStringLiteral(" / ") + FormatTime(duration));
}

void TWindowsMediaPlayer::UpdatePlayButton() {
    const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
    // The icon and tip show the action a click will take: pause while playing, play otherwise.
    playPause_->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPause_->setToolTip(playing ? tr("Pause") : tr("Play"));
}

void TWindowsMediaPlayer::ShowStatus(const QString& text) {
    status_->setText(text);
    // Empty text hides the label, so passing an empty string clears a shown error.
    status_->setVisible(!text.isEmpty());
}

QString TWindowsMediaPlayer::statusText() const {
    // A hidden label reads as empty even if it still holds an old message, as after close hides
    // it.
    return status_->isHidden() ? QString() : status_->text();
}

}  // namespace qvplayer::ui
