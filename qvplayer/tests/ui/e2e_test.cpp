// End to end on a real X display with a real sound server (started by e2e_run.sh): the program's
// own start-up on port 8046, a user's clicks and keystrokes sent through the X server, a video
// encrypted through the window and played in the player window.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include "fixtures.h"
#include "test_main.h"
#include "ui/Program.h"
#include "ui/Settings.h"
#include "ui/WindowsMediaPlayer.h"

using qvplayer::ui::Program;
using qvplayer::ui::Settings;
using qvplayer::ui::test::MakeMp4;
using qvplayer::ui::test::OneBodyHttpServer;

namespace {

// Sends input the way a user's devices do: through the X server (XTEST).
void X(const QStringList& arguments) {
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void ClickAt(QWidget* widget, QPoint local) {
    const QPoint at = widget->mapToGlobal(local);
    X({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
       QStringLiteral("click"), QStringLiteral("1")});
}

void Click(QWidget* widget) {
    ClickAt(widget, widget->rect().center());
}

void TypeInto(QLineEdit* field, const QString& text) {
    Click(field);
    QTRY_VERIFY(field->hasFocus());
    X({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
}

bool Capture(const QString& window, const QString& file) {
    return QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), window, file}) ==
           0;
}

QString Artifact(const QString& name) {
    return QDir(qEnvironmentVariable("QVUI_ARTIFACTS")).filePath(name);
}

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void encryptAndPlayThroughTheWindows();
};

void EndToEndTest::encryptAndPlayThroughTheWindows() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        QSKIP("needs a real X display; run through e2e_run.sh");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString mp4 = dir.filePath(QStringLiteral("holiday.mp4"));
    const QString failure = MakeMp4(mp4, 3);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // The usage counter goes to a loopback page of the test's own.
    OneBodyHttpServer counter(QByteArray("ok"));
    QVERIFY(counter.Start());
    {
        QSettings file(Settings::FilePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("CounterAddress"),
                      counter.Url(QStringLiteral("/soft/Counter.asp")));
        file.setValue(QStringLiteral("HomePageAddress"), QStringLiteral("www.qvplayer.invalid"));
    }

    Program program(Settings::Load());
    auto& w = program.Form_main;
    QVERIFY(w.ServerRunning());
    QCOMPARE(w.PlayerAddress(), QStringLiteral("http://127.0.0.1:8046/player"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE_WITH_TIMEOUT(counter.Requests(), 1, 5000);

    // Message boxes are answered with a real click on their OK button.
    QStringList notices;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (box->isVisible() && notices.size() < 10 &&
                (notices.isEmpty() || notices.constLast() != box->text() ||
                 box->property("seen").isNull())) {
                box->setProperty("seen", true);
                notices.append(box->text());
                Click(box->button(QMessageBox::Ok));
            }
        }
    });
    answer.start(100);

    TypeInto(w.edt1, mp4);
    QTRY_COMPARE(w.edt1->text(), mp4);
    TypeInto(w.edt2, QStringLiteral("e2e-pass"));
    TypeInto(w.edt3, QStringLiteral("e2e-pass"));
    QTRY_COMPARE(w.edt3->text(), QStringLiteral("e2e-pass"));
    QCOMPARE(w.edt2->displayText(), QStringLiteral("********"));

    Click(w.btn4);
    QTRY_COMPARE_WITH_TIMEOUT(notices, QStringList{QStringLiteral("加密完成")}, 15000);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(w.StatusText(1), QStringLiteral("加密完成"));
    const QString copy = dir.filePath(QStringLiteral("加密holiday.qv"));
    QVERIFY(QFile::exists(copy));

    // Play the copy: select the field's text and type the path over it. xdotool cannot type the
    // Chinese part of the name, so the copy is played under a second, plain name.
    const QString played = dir.filePath(QStringLiteral("played.qv"));
    QVERIFY(QFile::copy(copy, played));
    Click(w.edt1);
    QTRY_VERIFY(w.edt1->hasFocus());
    X({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    X({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), played});
    QTRY_COMPARE(w.edt1->text(), played);
    auto& form1 = program.Form1;
    QMediaPlayer* media = form1.player1->mediaPlayer();
    QSignalSpy frames(form1.player1->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged);
    Click(w.btn5);
    QTRY_VERIFY2_WITH_TIMEOUT(form1.isVisible(),
                              qPrintable(w.StatusText(1) + QLatin1Char('|') + w.edt1->text() +
                                         QLatin1Char('|') + notices.join(QLatin1Char(','))),
                              15000);
    QCOMPARE(w.StatusText(1), QStringLiteral("解密完成"));
    QCOMPARE(w.StatusText(2), QStringLiteral("开始播放"));
    QCOMPARE(form1.player1->URL(), QStringLiteral("http://127.0.0.1:8046/player"));
    QTRY_COMPARE_WITH_TIMEOUT(media->playbackState(), QMediaPlayer::PlayingState, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(media->duration() > 0, 10000);
    QVERIFY2(qAbs(media->duration() - 3000) < 150, qPrintable(QString::number(media->duration())));
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 10000);
    QCOMPARE(frames.constLast().at(0).value<QVideoFrame>().size(), QSize(160, 120));
    // The sound server is up, so the sound goes to its null sink.
    QVERIFY(form1.player1->hasAudioOutput());
    QCOMPARE(form1.player1->volume(), 50);

    // Screenshots: the whole screen as the test's record, and each window for the README.
    form1.move(20, 20);
    w.move(720, 430);
    w.edt2->deselect();
    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 1200, 10000);
    QTest::qWait(300);
    QVERIFY(Capture(QStringLiteral("root"), Artifact(QStringLiteral("ui_e2e_screen.png"))));
    QVERIFY(Capture(QString::number(w.winId()), Artifact(QStringLiteral("main-window.png"))));
    QVERIFY(Capture(QString::number(form1.winId()), Artifact(QStringLiteral("player-window.png"))));
    QCOMPARE(notices.size(), 1);  // nothing but the encryption notice was shown

    // Full screen from the control bar and by double-click; Esc leaves it.
    QWidget* video = form1.player1->videoWidget();
    Click(form1.player1->findChild<QWidget*>(QStringLiteral("fullScreen")));
    QTRY_VERIFY(video->isFullScreen());
    QTest::qWait(300);
    ClickAt(video, video->rect().center());
    X({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY(!video->isFullScreen());
    QTest::qWait(300);
    const QPoint middle = video->mapToGlobal(video->rect().center());
    X({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
       QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
       QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QTRY_VERIFY(video->isFullScreen());
    QTest::qWait(300);
    // Without a window manager the keyboard follows the pointer's clicks.
    ClickAt(video, video->rect().center());
    X({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY(!video->isFullScreen());

    // Closing the player window only hides it; closing the main window ends everything.
    QVERIFY(form1.close());
    QVERIFY(form1.isHidden());
    QVERIFY(media->sourceDevice() != nullptr);
    QSignalSpy closed(&w, &qvplayer::ui::TForm_main::closed);
    QVERIFY(w.close());
    QCOMPARE(closed.size(), 1);
    QVERIFY(media->sourceDevice() == nullptr);
    QVERIFY(!w.ServerRunning());
}

QVUI_TEST_MAIN(EndToEndTest)
#include "e2e_test.moc"
