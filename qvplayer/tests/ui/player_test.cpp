// The player window and its media player against a loopback server that, like the playback
// server, always answers with the whole video and ignores ranges.
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include "test_main.h"

#include "fixtures.h"
#include "ui/Form1.h"
#include "ui/WindowsMediaPlayer.h"

using qvplayer::ui::TForm1;
using qvplayer::ui::TWindowsMediaPlayer;
using qvplayer::ui::test::MakeMp4;
using qvplayer::ui::test::OneBodyHttpServer;

class PlayerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowLayoutAndDefaults();
    void playsFetchedVideoWithDurationAndFrames();
    void seeksBothWays();
    void showsFetchProgressAndCloseAbortsIt();
    void closeReleasesMediaAndIsHarmlessTwice();
    void unreachableAddressShowsAnErrorWithoutCrashing();
    void wrongPasswordBytesNeitherPlayNorCrash();
    void closingTheWindowOnlyHidesIt();

private:
    // Keeps the generated clip's folder alive for the whole test case; video_ holds its bytes,
    // which each test serves from a fresh server.
    QTemporaryDir dir_;
    QByteArray video_;
};

void PlayerTest::initTestCase() {
    QVERIFY(dir_.isValid());
    const QString path = dir_.filePath(QStringLiteral("clip.mp4"));
    // MakeMp4 returns an empty message on success and a description otherwise; the duration check
    // later expects about 2000 ms from the 2 passed here.
    const QString failure = MakeMp4(path, 2);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    video_ = file.readAll();
    // A lower bound that catches an empty or truncated file before any test serves it.
    QVERIFY(video_.size() > 1000);
}

void PlayerTest::windowLayoutAndDefaults() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("播放视频"));
    QCOMPARE(form.size(), QSize(695, 312));
    QCOMPARE(form.font().pixelSize(), 11);
    // The form stays hidden until it is shown or StartPlayback is called.
    QVERIFY(form.isHidden());
    QCOMPARE(form.player1->objectName(), QStringLiteral("player1"));
    QCOMPARE(form.player1->volume(), 50);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The player must fill the whole form; after resize the new geometry may only arrive once
    // events are processed, hence the polling compare.
    QCOMPARE(form.player1->geometry(), form.rect());
    form.resize(800, 400);
    QTRY_COMPARE(form.player1->geometry(), form.rect());
}

void PlayerTest::playsFetchedVideoWithDurationAndFrames() {
    OneBodyHttpServer server(video_);
    QVERIFY(server.Start());
    TForm1 form;
    // The spy is attached before playback starts, so the first frames are not missed.
    QSignalSpy frames(form.player1->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged);
    form.StartPlayback(server.Url());
    QVERIFY(form.isVisible());
    QCOMPARE(form.player1->URL(), server.Url());
    QMediaPlayer* media = form.player1->mediaPlayer();
    QTRY_COMPARE_WITH_TIMEOUT(media->playbackState(), QMediaPlayer::PlayingState, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(media->duration() > 0, 10000);
    // Allows 150 ms of slack around the 2000 ms clip length.
    QVERIFY2(qAbs(media->duration() - 2000) < 150, qPrintable(QString::number(media->duration())));
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 10000);
    const auto frame = frames.last().at(0).value<QVideoFrame>();
    QCOMPARE(frame.size(), QSize(160, 120));
    // Exactly one request: the whole body is fetched once, not in pieces.
    QCOMPARE(server.Requests(), 1);
    // Sound goes out only where a device exists; CTest points the sound server nowhere, so here
    // the player plays silently instead of crashing.
    QCOMPARE(form.player1->hasAudioOutput(), !QMediaDevices::audioOutputs().isEmpty());
    if (qEnvironmentVariable("PULSE_SERVER").contains(QStringLiteral("no-sound-server"))) {
        QVERIFY(!form.player1->hasAudioOutput());
    }
    // A position past 200 ms shows that playback actually advances, not merely that the state
    // flipped.
    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 200, 10000);
}

void PlayerTest::seeksBothWays() {
    OneBodyHttpServer server(video_);
    QVERIFY(server.Start());
    TWindowsMediaPlayer player;
    player.show();
    player.setURL(server.Url());
    QMediaPlayer* media = player.mediaPlayer();
    QTRY_COMPARE_WITH_TIMEOUT(media->playbackState(), QMediaPlayer::PlayingState, 10000);
    QVERIFY(media->isSeekable());
    // Pausing first keeps the position from moving on between a seek and its check; the checks
    // accept ranges, not exact positions.
    media->pause();
    media->setPosition(1500);
    QTRY_VERIFY_WITH_TIMEOUT(media->position() >= 1400, 5000);
    media->setPosition(300);
    QTRY_VERIFY_WITH_TIMEOUT(media->position() < 800, 5000);
    // One download serves every seek.
    QCOMPARE(server.Requests(), 1);
}

void PlayerTest::showsFetchProgressAndCloseAbortsIt() {
    OneBodyHttpServer server(video_);
    // Slow delivery keeps the fetch unfinished while progress is read, so the value lies strictly
    // between 0 and the maximum.
    server.Trickle(video_.size() / 50, 40);  // about two seconds
    QVERIFY(server.Start());
    TWindowsMediaPlayer player;
    player.show();
    player.setURL(server.Url());
    QVERIFY(player.isFetching());
    QVERIFY(player.fetchProgress()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(player.fetchProgress()->value() > 0, 5000);
    QVERIFY(player.fetchProgress()->value() < player.fetchProgress()->maximum());
    player.close();
    QVERIFY(!player.isFetching());
    QVERIFY(player.fetchProgress()->isHidden());
    // The server sees its connection closed, showing that close aborted the download rather than
    // just hiding the bar.
    QTRY_COMPARE_WITH_TIMEOUT(server.OpenConnections(), 0, 5000);
    // A short wait lets any late events from the aborted fetch arrive before the state is checked.
    QTest::qWait(200);
    QCOMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::StoppedState);
    QVERIFY(player.mediaPlayer()->sourceDevice() == nullptr);
}

void PlayerTest::closeReleasesMediaAndIsHarmlessTwice() {
    OneBodyHttpServer server(video_);
    QVERIFY(server.Start());
    TWindowsMediaPlayer player;
    // Closing with nothing loaded must do no harm.
    player.close();  // nothing open yet
    player.setURL(server.Url());
    // mediaLoaded must arrive from the event loop after setURL returns, or this spy, created
    // afterwards, would miss it.
    QSignalSpy loaded(&player, &TWindowsMediaPlayer::mediaLoaded);
    QVERIFY(loaded.wait(10000));
    QVERIFY(player.mediaPlayer()->sourceDevice() != nullptr);
    player.close();
    // The second close must be a no-op.
    player.close();
    QCOMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::StoppedState);
    QVERIFY(player.mediaPlayer()->sourceDevice() == nullptr);
    QVERIFY(player.mediaPlayer()->source().isEmpty());
    // The same address plays again after a close.
    player.setURL(server.Url());
    QTRY_COMPARE_WITH_TIMEOUT(player.mediaPlayer()->playbackState(), QMediaPlayer::PlayingState,
                              10000);
    // Two requests, because close released the source and the second setURL downloads again.
    QCOMPARE(server.Requests(), 2);
}

void PlayerTest::unreachableAddressShowsAnErrorWithoutCrashing() {
    quint16 port = 0;
    {
        // Listening on port 0 gets a free port from the system; the probe closes at the end of the
        // block, leaving a local port with nothing listening on it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    TWindowsMediaPlayer player;
    player.setURL(QStringLiteral("http://127.0.0.1:%1/player").arg(port));
    // The failure must end the fetch within 10 s and leave a status message, with the player
    // stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isFetching(), 10000);
    QVERIFY(!player.statusText().isEmpty());
    QCOMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::StoppedState);
}

void PlayerTest::wrongPasswordBytesNeitherPlayNorCrash() {
    // A wrong password yields the video XOR-ed with a foreign keystream of hex digits.
    const QByteArray keystream("0123456789ABCDEF");
    QByteArray scrambled = video_;
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        // Byte i is XOR-ed with keystream[i % 16], so the 16 digits repeat through the whole file.
        scrambled[i] = static_cast<char>(scrambled[i] ^ keystream[i % keystream.size()]);
    }
    OneBodyHttpServer server(scrambled);
    QVERIFY(server.Start());
    TWindowsMediaPlayer player;
    QSignalSpy frames(player.videoWidget()->videoSink(), &QVideoSink::videoFrameChanged);
    QSignalSpy loaded(&player, &TWindowsMediaPlayer::mediaLoaded);
    player.setURL(server.Url());
    // Loading still completes, because the bytes arrive intact; only decoding them fails.
    QVERIFY(loaded.wait(10000));
    // 1.5 s gives any frame time to appear, and none may.
    QTest::qWait(1500);
    QVERIFY(frames.isEmpty());
    player.close();
    QVERIFY(player.mediaPlayer()->sourceDevice() == nullptr);
}

void PlayerTest::closingTheWindowOnlyHidesIt() {
    OneBodyHttpServer server(video_);
    QVERIFY(server.Start());
    TForm1 form;
    form.StartPlayback(server.Url());
    QMediaPlayer* media = form.player1->mediaPlayer();
    QTRY_COMPARE_WITH_TIMEOUT(media->playbackState(), QMediaPlayer::PlayingState, 10000);
    // Qualified so that QWidget::close runs on the form, rather than any close member TForm1
    // declares.
    QVERIFY(form.QWidget::close());
    QVERIFY(form.isHidden());
    // The media stays open in the player until someone closes it.
    QVERIFY(media->sourceDevice() != nullptr);
    form.CloseMedia();
    QVERIFY(media->sourceDevice() == nullptr);
}

QVUI_TEST_MAIN(PlayerTest)
#include "player_test.moc"
