// The main window's commands, driven as a user drives them: real files in a temporary folder, the
// real playback server on a free loopback port, the real player window, dialogs answered from
// their own event loop.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/video_file.h"
#include "dialog_driver.h"
#include "drop_helpers.h"
#include "fixtures.h"
#include "test_main.h"
#include "ui/FileDropPan.h"
#include "ui/Form1.h"
#include "ui/Form_main.h"
#include "ui/MColorLabel.h"
#include "ui/Settings.h"
#include "ui/WindowsMediaPlayer.h"

using qvplayer::ui::Settings;
using qvplayer::ui::TColorStyle;
using qvplayer::ui::TForm1;
using qvplayer::ui::TForm_main;
using qvplayer::ui::TMColorLabel;
using qvplayer::ui::test::DialogDriver;
using qvplayer::ui::test::DropFilesAt;
using qvplayer::ui::test::MakeMp4;

namespace {

// The two windows as the program has them, with the server on a free port.
struct Program {
    TForm_main main;
    TForm1 player;
    // The second argument 0 is the server port. serverThatCannotStartIsReportedAndTheWindowOpens
    // passes a busy port in the same place.
    explicit Program(Settings settings = Settings::Load()) : main(std::move(settings), 0) {
        // Links the player window to the main window before showing it, so commands that play
        // video have a window to show.
        main.SetPlayerWindow(&player);
        main.show();
    }
};

// Runs `action` once, the first time `condition` holds while the window handles its pending
// messages in the middle of an operation.
class DuringOperation : public QObject {
public:
    DuringOperation(std::function<bool()> condition, std::function<void()> action)
        : condition_(std::move(condition)), action_(std::move(action)) {
        // A 0 ms timer fires on every pass of the event loop. Because commands run inside click()
        // while handling pending events, the condition is checked in the middle of the operation.
        // `done` stops a second run. If the condition never holds, the action never runs and tests
        // detect this through `done`.
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!done && condition_()) {
                done = true;
                timer_.stop();
                action_();
            }
        });
        timer_.start(0);
    }
    bool done = false;

private:
    std::function<bool()> condition_;
    std::function<void()> action_;
    QTimer timer_;
};

QString CacheFolder() {
    // The cache folder follows XDG_CACHE_HOME.
    return QDir(qEnvironmentVariable("XDG_CACHE_HOME")).filePath(QStringLiteral("qvplayer"));
}

// A file that scrubbing must remove: a cached copy of a played video.
QString PlantCachedCopy() {
    // mkpath creates the missing nested folders and succeeds if they already exist.
    QDir().mkpath(CacheFolder() + QStringLiteral("/player"));
    const QString path = CacheFolder() + QStringLiteral("/player/player[1].dat");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("cached bytes of an earlier video");
    return path;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, so later comparisons fail instead of the
    // test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another video playing in the player window from `server`; check currentTestFailed() after.
void PlayOtherVideo(Program& program, qvplayer::ui::test::OneBodyHttpServer& server) {
    // A failed QVERIFY returns only from this helper, which is why callers must check
    // currentTestFailed themselves.
    QVERIFY(server.Start());
    // Plays the fixture's bytes from `server` at its default path, so there is media for the
    // command under test to close.
    program.player.StartPlayback(server.Url());
    QTRY_COMPARE_WITH_TIMEOUT(program.player.player1->mediaPlayer()->playbackState(),
                              QMediaPlayer::PlayingState, 10000);
}

}  // namespace

class FormMainTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void controlsOfTheWindow_data();
    void controlsOfTheWindow();
    void windowAndTabOrder();
    void settingsComeFromTheConfigurationFile();
    void encryptRefusals_data();
    void encryptRefusals();
    void encryptWritesTheCopyWithStatusAndNotice();
    void playRefusalsStillCloseMediaAndScrub_data();
    void playRefusalsStillCloseMediaAndScrub();
    void playClosesAndScrubsBeforeDecryptingThenPlays();
    void commandsAreDisabledAndCloseWaitsDuringAnOperation();
    void errorsAreShownAndTheWindowStaysOpen();
    void openDialogFillsTheFileFieldOnlyWhenAFileIsChosen();
    void dropAnywhereTakesTheFirstPath();
    void clickingEitherGradientLabelOpensTheHomePage();
    void closingClosesMediaScrubsAndStopsTheServer();
    void serverThatCannotStartIsReportedAndTheWindowOpens();

private:
    // Shared by every test function. The MP4 is made once in initTestCase and reused.
    QTemporaryDir dir_;
    QString mp4_;
};

void FormMainTest::initTestCase() {
    QVERIFY(dir_.isValid());
    // The name has Chinese characters and a space, so status texts and copy names are checked with
    // non-ASCII paths.
    mp4_ = dir_.filePath(QStringLiteral("旅行 clip.mp4"));
    // Two seconds long; later checks expect a duration of 2000 ms within 150 ms.
    const QString failure = MakeMp4(mp4_, 2);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void FormMainTest::init() {
    // Runs before each test and deletes the configuration file, so each test starts from default
    // settings unless it writes the file itself.
    QFile::remove(Settings::FilePath());
}

void FormMainTest::controlsOfTheWindow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    // The row tag is the object name, so a failing row names the control.
    const auto row = [](const char* name, const char* kind, const QString& text, QRect geometry) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << text
                            << geometry;
    };
    row("lbl1", "QLabel", QStringLiteral("视频文件"), {32, 24, 64, 16});
    row("lbl2", "QLabel", QStringLiteral("密码"), {32, 64, 32, 16});
    row("lbl3", "QLabel", QStringLiteral("确认密码"), {32, 94, 64, 16});
    // metaObject reports the namespaced class name, so the custom label's kind carries its
    // namespace.
    row("lbl4", "qvplayer::ui::TMColorLabel", QStringLiteral("星岚软件工作室专业定制软件"),
        {32, 218, 435, 39});
    row("edt1", "QLineEdit", QString(), {104, 20, 317, 24});
    row("btn3", "QPushButton", QStringLiteral("打开"), {428, 12, 69, 37});
    row("btn4", "QPushButton", QStringLiteral("生成加密视频"), {112, 132, 129, 53});
    row("btn5", "QPushButton", QStringLiteral("播放加密视频"), {296, 132, 129, 53});
    row("edt2", "QLineEdit", QString(), {104, 60, 189, 24});
    row("edt3", "QLineEdit", QString(), {104, 90, 189, 24});
    // QStatusBar is not a label, an edit or a button, so `shown` stays empty and the expected text
    // is empty.
    row("stat1", "QStatusBar", QString(), {1, 312, 526, 29});
}

void FormMainTest::controlsOfTheWindow() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    Program program;
    auto* control = program.main.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    // Compares the exact class name, so a subclass of the expected kind would not pass.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    // Every control lies on the drop panel.
    QCOMPARE(control->parentWidget(), program.main.dp1);
    QCOMPARE(control->geometry(), geometry);
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        shown = label->text();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        shown = edit->text();
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        shown = button->text();
    }
    QCOMPARE(shown, text);
}

void FormMainTest::windowAndTabOrder() {
    Program program;
    TForm_main& w = program.main;
    QCOMPARE(w.windowTitle(), QStringLiteral("星岚加密视频播放器"));
    QCOMPARE(w.size(), QSize(528, 342));
    QCOMPARE(w.font().pixelSize(), 16);
    QCOMPARE(w.font().families().constFirst(), QStringLiteral("宋体"));
    QCOMPARE(w.dp1->geometry(), w.rect());
    QVERIFY(w.dp1->AcceptFile());
    QVERIFY(program.player.isHidden());

    // Tab order among the panel's controls: edt1, btn3, btn4, btn5, edt2, edt3.
    const QList<QWidget*> expected{w.edt1, w.btn3, w.btn4, w.btn5, w.edt2, w.edt3};
    // Checks each neighbouring pair, five links for six widgets. It does not check where edt3's
    // focus chain leads.
    for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
        QCOMPARE(expected[i]->nextInFocusChain(), expected[i + 1]);
    }

    // Password fields show "*" for each character.
    w.edt2->setText(QStringLiteral("密码pw"));
    // "密码pw" has four characters, giving four asterisks: one per QString character.
    QCOMPARE(w.edt2->displayText(), QStringLiteral("****"));
    QCOMPARE(w.edt3->echoMode(), QLineEdit::Password);
    QCOMPARE(w.edt1->echoMode(), QLineEdit::Normal);

    // The two gradient labels.
    QCOMPARE(w.lbl4->font().pixelSize(), 29);
    QVERIFY(w.lbl4->font().bold());
    QCOMPARE(w.lbl4->font().families().constFirst(), QStringLiteral("微软雅黑"));
    QCOMPARE(w.lbl4->Color1(), 0xFF00FFU);
    QCOMPARE(w.lbl4->Color2(), 0x00FF00U);
    QCOMPARE(w.lbl5->font().pixelSize(), 19);
    QCOMPARE(w.lbl5->font().families().constFirst(), QStringLiteral("新宋体"));
    QCOMPARE(w.lbl5->Color1(), 0x808000U);
    QCOMPARE(w.lbl5->Color2(), 0x0000FFU);
    QCOMPARE(w.lbl5->pos(), QPoint(164, 267));
    // Only a lower bound, since the width of this label is not fixed.
    QVERIFY(w.lbl5->width() >= 154);
    for (TMColorLabel* label : {w.lbl4, w.lbl5}) {
        QCOMPARE(label->ColorStyle(), TColorStyle::Horizontal);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(w.StatusText(1), QString());
    QCOMPARE(w.StatusText(2), QString());
    QVERIFY(w.ServerRunning());
}

void FormMainTest::settingsComeFromTheConfigurationFile() {
    const Settings defaults = Settings::Load();
    // The default key. playClosesAndScrubsBeforeDecryptingThenPlays encrypts with this same
    // literal, so the window's copy can be played.
    QCOMPARE(defaults.FixedKey, QStringLiteral("Tb4nWq8sLe2zKc"));
    QVERIFY(defaults.HomePageAddress.endsWith(QStringLiteral(".invalid")));
    QVERIFY(defaults.CounterAddress.endsWith(QStringLiteral("/soft/Counter.asp")));
    QCOMPARE(Settings::FilePath(),
             qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/qvplayer/qvplayer.conf"));
    {
        // Scoped so that the QSettings object writes the file when it is destroyed, before Load
        // reads it.
        QSettings file(Settings::FilePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("FixedKey"), QStringLiteral("AnotherKey0123"));
        file.setValue(QStringLiteral("HomePageAddress"), QStringLiteral("home.example.invalid"));
        file.setValue(QStringLiteral("CounterAddress"), QStringLiteral("http://127.0.0.1:9/c"));
    }
    const Settings stored = Settings::Load();
    QCOMPARE(stored.FixedKey, QStringLiteral("AnotherKey0123"));
    QCOMPARE(stored.HomePageAddress, QStringLiteral("home.example.invalid"));
    QCOMPARE(stored.CounterAddress, QStringLiteral("http://127.0.0.1:9/c"));

    // The window encrypts under the configured key: the copy opens with it and not the default.
    Program program(stored);
    QCOMPARE(program.main.lbl5->text(), QStringLiteral("home.example.invalid"));
    DialogDriver dialogs(&program.main);
    program.main.edt1->setText(mp4_);
    program.main.edt2->setText(QStringLiteral("pw"));
    program.main.edt3->setText(QStringLiteral("pw"));
    // Called directly and run to completion before it returns, so the copy exists on the next
    // line.
    program.main.btn4Click();
    // The window names the copy with "加密" in front of the base name and the .qv extension.
    const QString copy = dir_.filePath(QStringLiteral("加密旅行 clip.qv"));
    qvplayer::ProgressSink quiet;
    qvplayer::CurrentVideo video;
    // Decrypting with the configured key succeeds and the bytes in memory equal the source, which
    // proves the window used the stored key.
    QCOMPARE(qvplayer::DecryptVideoFile(copy.toStdString(), u"pw", u"AnotherKey0123", quiet, video),
             qvplayer::DecryptOutcome::Decrypted);
    const QByteArray source = ReadAll(mp4_);
    const auto snapshot = video.Snapshot();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(snapshot->data()),
                        static_cast<qsizetype>(snapshot->size())),
             source);
    // Removed so that later tests which write the same copy name start without it.
    QFile::remove(copy);
}

void FormMainTest::encryptRefusals_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("notice");
    const QString notMp4 = QStringLiteral("暂时只支持MP4视频");
    const QString mismatch = QStringLiteral("两次密码不一致");
    // An empty field fails the MP4 check first. The password rows use ".mp4" and ".MP4", so both
    // get past the extension check, showing it ignores case. Equal empty passwords still give the
    // mismatch notice.
    QTest::newRow("empty file field") << QString() << "a"
                                      << "a" << notMp4;
    QTest::newRow("not an mp4") << "/tmp/clip.avi"
                                << "a"
                                << "a" << notMp4;
    QTest::newRow("passwords differ") << "/tmp/none.mp4"
                                      << "a"
                                      << "b" << mismatch;
    QTest::newRow("empty passwords") << "/tmp/none.MP4"
                                     << ""
                                     << "" << mismatch;
}

void FormMainTest::encryptRefusals() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, notice);
    Program program;
    DialogDriver dialogs(&program.main);
    program.main.edt1->setText(file);
    program.main.edt2->setText(password);
    program.main.edt3->setText(confirmation);
    program.main.btn4->click();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].title, QStringLiteral("提示"));
    QCOMPARE(dialogs.boxes[0].text, notice);
    QCOMPARE(dialogs.boxes[0].icon, QMessageBox::Information);
    QVERIFY(dialogs.boxes[0].ownedByMainWindow);
    // A refused command leaves the status bar untouched.
    QCOMPARE(program.main.StatusText(1), QString());
    // No command clears the fields.
    QCOMPARE(program.main.edt1->text(), file);
    QCOMPARE(program.main.edt2->text(), password);
}

void FormMainTest::encryptWritesTheCopyWithStatusAndNotice() {
    Program program;
    TForm_main& w = program.main;
    DialogDriver dialogs(&w);
    w.edt1->setText(mp4_);
    w.edt2->setText(QStringLiteral("秘密8"));
    w.edt3->setText(QStringLiteral("秘密8"));
    QString startedText;
    QString progressText;
    // Fires at the first progress text, capturing both status fields while encryption is still
    // running.
    DuringOperation probe([&] { return !w.StatusText(2).isEmpty(); },
                          [&] {
                              startedText = w.StatusText(1);
                              progressText = w.StatusText(2);
                          });
    w.btn4->click();
    QVERIFY(probe.done);
    QCOMPARE(startedText, QStringLiteral("加密:旅行 clip.mp4"));
    // Only the form is checked, "完成" followed by a percentage, because the figure depends on
    // timing.
    QVERIFY2(progressText.startsWith(QStringLiteral("完成")) && progressText.endsWith('%'),
             qPrintable(progressText));
    QCOMPARE(w.StatusText(1), QStringLiteral("加密完成"));
    QCOMPARE(w.StatusText(2), QString());
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].text, QStringLiteral("加密完成"));
    QCOMPARE(dialogs.boxes[0].title, QStringLiteral("提示"));

    const QString copy = dir_.filePath(QStringLiteral("加密旅行 clip.qv"));
    const QByteArray source = ReadAll(mp4_);
    const QByteArray scrambled = ReadAll(copy);
    // Same length as the source but different bytes: the copy is a transformation of the same
    // size.
    QCOMPARE(scrambled.size(), source.size());
    QVERIFY(scrambled != source);
    QFile::remove(copy);
}

void FormMainTest::playRefusalsStillCloseMediaAndScrub_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("notice");
    QTest::newRow("empty file field") << QString() << "pw" << QStringLiteral("请选择加密后的视频");
    // Data functions run after initTestCase, so mp4_ is already set here.
    QTest::newRow("an mp4, not a copy") << mp4_ << "pw" << QStringLiteral("请选择加密后的视频");
    // The play command takes no confirmation, which is why this table has no confirmation column
    // and the test fills edt3 with unrelated text.
    QTest::newRow("no password") << "/tmp/a.qv"
                                 << "" << QStringLiteral("软件正确密码");
}

void FormMainTest::playRefusalsStillCloseMediaAndScrub() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, notice);
    // Something is playing and a cached copy lies in the cache folder.
    qvplayer::ui::test::OneBodyHttpServer other(ReadAll(mp4_));
    Program program;
    PlayOtherVideo(program, other);
    if (QTest::currentTestFailed()) {
        return;
    }
    TForm_main& w = program.main;
    QMediaPlayer* media = program.player.player1->mediaPlayer();
    const QString cached = PlantCachedCopy();
    DialogDriver dialogs(&w);
    w.edt1->setText(file);
    w.edt2->setText(password);
    w.edt3->setText(QStringLiteral("the confirmation takes no part"));
    w.btn5->click();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].text, notice);
    // Even when refused, the play command stops the current media, releases its device and deletes
    // the cached copy, leaving the status at "清理缓存...".
    QCOMPARE(media->playbackState(), QMediaPlayer::StoppedState);
    QVERIFY(media->sourceDevice() == nullptr);
    QVERIFY(!QFile::exists(cached));
    QCOMPARE(w.StatusText(1), QStringLiteral("清理缓存..."));
}

void FormMainTest::playClosesAndScrubsBeforeDecryptingThenPlays() {
    // Encrypt the fixture the way the window does.
    const QString copy = dir_.filePath(QStringLiteral("加密旅行 clip.qv"));
    {
        qvplayer::ProgressSink quiet;
        // Encrypts with the default key under the same name the window would use, so the window
        // can find and play the copy.
        QCOMPARE(qvplayer::EncryptVideoFile(mp4_.toStdString(), u"pass", u"pass", u"Tb4nWq8sLe2zKc",
                                            quiet)
                     .outcome,
                 qvplayer::EncryptOutcome::Encrypted);
    }
    qvplayer::ui::test::OneBodyHttpServer other(ReadAll(mp4_));
    Program program;
    PlayOtherVideo(program, other);
    if (QTest::currentTestFailed()) {
        return;
    }
    TForm_main& w = program.main;
    QMediaPlayer* media = program.player.player1->mediaPlayer();
    const QString cached = PlantCachedCopy();

    // What holds once the decryption has begun: media closed, cache scrubbed.
    bool mediaClosed = false;
    bool cacheScrubbed = false;
    QString startedText;
    // Triggers when the status shows that decryption has started. The action then records whether
    // the media was already closed and the cache already scrubbed at that moment, which proves the
    // order of these steps.
    DuringOperation probe([&] { return w.StatusText(1).startsWith(QStringLiteral("解密:")); },
                          [&] {
                              mediaClosed = media->sourceDevice() == nullptr &&
                                            media->playbackState() == QMediaPlayer::StoppedState;
                              cacheScrubbed = !QFile::exists(cached);
                              startedText = w.StatusText(1);
                          });
    DialogDriver dialogs(&w);
    w.edt1->setText(copy);
    w.edt2->setText(QStringLiteral("pass"));
    w.btn5->click();
    QVERIFY(probe.done);
    QVERIFY(mediaClosed);
    QVERIFY(cacheScrubbed);
    QCOMPARE(startedText, QStringLiteral("解密:加密旅行 clip.qv"));
    QCOMPARE(w.StatusText(1), QStringLiteral("解密完成"));
    QCOMPARE(w.StatusText(2), QStringLiteral("开始播放"));
    QVERIFY(dialogs.boxes.isEmpty());

    // The player window shows and plays the deciphered video from the window's own server.
    QVERIFY(program.player.isVisible());
    QCOMPARE(program.player.player1->URL(), w.PlayerAddress());
    QVERIFY(w.PlayerAddress().startsWith(QStringLiteral("http://127.0.0.1:")));
    QVERIFY(w.PlayerAddress().endsWith(QStringLiteral("/player")));
    QTRY_COMPARE_WITH_TIMEOUT(media->playbackState(), QMediaPlayer::PlayingState, 10000);
    // The duration must settle within 150 ms of the 2 s clip.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(media->duration() - 2000) < 150, 10000);
    QFile::remove(copy);
}

void FormMainTest::commandsAreDisabledAndCloseWaitsDuringAnOperation() {
    // A plain copy of the MP4 under a .qv name, enough to start a decryption the probe can
    // interrupt.
    const QString copy = dir_.filePath(QStringLiteral("long.qv"));
    QFile::copy(mp4_, copy);
    Program program;
    TForm_main& w = program.main;
    QSignalSpy closed(&w, &TForm_main::closed);
    DialogDriver dialogs(&w);
    bool disabled = false;
    bool closeRefused = false;
    DuringOperation probe([&] { return w.StatusText(1).startsWith(QStringLiteral("解密:")); },
                          [&] {
                              // Every command button is disabled and the window reports itself
                              // busy in the middle of the operation.
                              disabled = !w.btn3->isEnabled() && !w.btn4->isEnabled() &&
                                         !w.btn5->isEnabled() && w.IsBusy();
                              // A second command in the middle does nothing at all.
                              w.edt1->setText(QStringLiteral("/tmp/other.avi"));
                              // A second command started mid-operation must show no box. This is
                              // checked after the test through dialogs.boxes being empty, even
                              // though "/tmp/other.avi" would otherwise give the MP4 notice.
                              w.btn4Click();
                              // A close request waits for the operation.
                              closeRefused = !w.close() && w.isVisible();
                          });
    w.edt1->setText(copy);
    w.edt2->setText(QStringLiteral("pw"));
    w.btn5Click();
    QVERIFY(probe.done);
    QVERIFY(disabled);
    QVERIFY(closeRefused);
    QVERIFY(dialogs.boxes.isEmpty());  // the refused encryption showed nothing
    QCOMPARE(w.StatusText(1), QStringLiteral("解密完成"));
    // Then the window closes by itself.
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.ServerRunning());
    QFile::remove(copy);
}

void FormMainTest::errorsAreShownAndTheWindowStaysOpen() {
    Program program;
    TForm_main& w = program.main;
    DialogDriver dialogs(&w);
    // The folder does not exist either. The status still shows the started operation with the file
    // name, and the error names the full path.
    const QString missing = dir_.filePath(QStringLiteral("nowhere/missing.mp4"));
    w.edt1->setText(missing);
    w.edt2->setText(QStringLiteral("pw"));
    w.edt3->setText(QStringLiteral("pw"));
    w.btn4->click();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(dialogs.boxes[0].text.contains(missing), qPrintable(dialogs.boxes[0].text));
    QCOMPARE(w.StatusText(1), QStringLiteral("加密:missing.mp4"));
    QVERIFY(w.isVisible());
    QVERIFY(w.btn4->isEnabled());

    w.edt1->setText(dir_.filePath(QStringLiteral("missing.qv")));
    w.btn5->click();
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes[1].icon, QMessageBox::Critical);
    QVERIFY(dialogs.boxes[1].text.contains(QStringLiteral("missing.qv")));
    QCOMPARE(w.StatusText(1), QStringLiteral("解密:missing.qv"));
    QVERIFY(w.isVisible());
    QVERIFY(w.ServerRunning());
}

void FormMainTest::openDialogFillsTheFileFieldOnlyWhenAFileIsChosen() {
    Program program;
    TForm_main& w = program.main;
    DialogDriver dialogs(&w);
    w.edt1->setText(QStringLiteral("kept"));
    w.btn3->click();  // cancelled
    QCOMPARE(w.edt1->text(), QStringLiteral("kept"));
    // The dialog offers a single filter covering both .mp4 and .qv files.
    QCOMPARE(dialogs.fileDialogFilters, QStringList{QStringLiteral("视频文件 (*.mp4 *.qv)")});
    dialogs.onFileDialog = [this](QFileDialog* dialog) {
        // Typed into the name field and confirmed with Enter, as a user does.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setText(mp4_);
        QTest::keyClick(name, Qt::Key_Return);
    };
    w.btn3->click();
    QCOMPARE(w.edt1->text(), mp4_);
}

void FormMainTest::dropAnywhereTakesTheFirstPath() {
    Program program;
    TForm_main& w = program.main;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Three paths; only the first must reach the file field whatever the target.
    const QStringList three{dir_.filePath(QStringLiteral("一.mp4")), dir_.filePath("two.qv"),
                            dir_.path()};
    // On a field, on a button, on a gradient label and on the bare panel.
    for (QWidget* target : {static_cast<QWidget*>(w.edt2), static_cast<QWidget*>(w.btn4),
                            static_cast<QWidget*>(w.lbl4), static_cast<QWidget*>(w.dp1)}) {
        // Cleared before each drop so every pass must fill the field again.
        w.edt1->clear();
        const auto result = DropFilesAt(target, QPoint(3, 3), three);
        QVERIFY2(result.dropAccepted, target->objectName().toLatin1());
        QCOMPARE(w.edt1->text(), three.first());
    }
    // The password field is among the targets, yet a drop never fills it.
    QVERIFY(w.edt2->text().isEmpty());
}

// Receives the URLs that QDesktopServices would open. The handler is called by slot name, so
// `open` must be a slot.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

void FormMainTest::clickingEitherGradientLabelOpensTheHomePage() {
    {
        QSettings file(Settings::FilePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("HomePageAddress"), QStringLiteral("www.home.invalid"));
    }
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    Program program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.main));
    QTest::mouseClick(program.main.lbl4, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(program.main.lbl5, Qt::LeftButton, {}, QPoint(10, 10));
    // Unset before the catcher is destroyed at the end of the test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // The address is stored without a scheme, and the window opens it as an http URL; each of the
    // two clicks opens it once.
    const QUrl home(QStringLiteral("http://www.home.invalid"));
    QCOMPARE(catcher.urls, (QList<QUrl>{home, home}));
}

void FormMainTest::closingClosesMediaScrubsAndStopsTheServer() {
    qvplayer::ui::test::OneBodyHttpServer other(ReadAll(mp4_));
    Program program;
    TForm_main& w = program.main;
    const QUrl address(w.PlayerAddress());
    {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(address.port()));
        // A successful connection proves the server is listening before the close.
        QVERIFY(probe.waitForConnected(3000));
    }
    PlayOtherVideo(program, other);
    if (QTest::currentTestFailed()) {
        return;
    }
    QMediaPlayer* media = program.player.player1->mediaPlayer();
    const QString cached = PlantCachedCopy();
    QSignalSpy closed(&w, &TForm_main::closed);
    QVERIFY(w.close());
    QCOMPARE(closed.size(), 1);
    QCOMPARE(w.StatusText(1), QStringLiteral("清理缓存..."));
    QVERIFY(media->sourceDevice() == nullptr);
    QVERIFY(!QFile::exists(cached));
    QVERIFY(!w.ServerRunning());
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(address.port()));
    // After the close, the same port refuses connections within a second.
    QVERIFY(!probe.waitForConnected(1000));
    // Nothing runs after the close.
    DialogDriver dialogs(&w);
    w.edt1->setText(QStringLiteral("x.avi"));
    // After the close, the encrypt command shows no box even for a non-MP4 name, so commands do
    // nothing once the window is closed.
    w.btn4Click();
    QVERIFY(dialogs.boxes.isEmpty());
}

void FormMainTest::serverThatCannotStartIsReportedAndTheWindowOpens() {
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
    // Created before the window, so it is already watching when the window reports the failed
    // start.
    DialogDriver dialogs;
    // The port held by `occupant` is busy, so the window's server cannot listen on it.
    TForm_main w(Settings::Load(), occupant.serverPort());
    w.show();
    // QTRY waits for the error box to appear, since it is not checked to be shown synchronously.
    QTRY_COMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(!dialogs.boxes[0].text.isEmpty());
    QVERIFY(!w.ServerRunning());
    QVERIFY(w.isVisible());
    // The commands still work.
    w.edt1->setText(QStringLiteral("x.avi"));
    w.btn4->click();
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes[1].text, QStringLiteral("暂时只支持MP4视频"));
}

QVUI_TEST_MAIN(FormMainTest)
#include "formmain_test.moc"
