// Drops files on the panel and its children through Qt's real drop routing.
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "test_main.h"

#include "drop_helpers.h"
#include "ui/FileDropPan.h"

using qvplayer::ui::TAIFileDropPan;
using qvplayer::ui::test::DropFilesAt;
using qvplayer::ui::test::DropUrlsAt;

namespace {

// One record per call of the panel's drop handler. The tests compare `sender` with the panel
// pointer and `files` with the exact list that was dropped.
struct Call {
    TAIFileDropPan* sender;
    QStringList files;
};

// A window filled by one panel that carries a label and an edit field, like the main window.
struct PanelWindow {
    // The window owns the panel as a child. The panel covers the whole 300x200 window, so a drop
    // at (250,150) lands on the bare panel, outside the edit (x 10..210, y 10..34) and the label
    // (x 10..110, y 50..70).
    QWidget window;
    TAIFileDropPan* panel;
    QLineEdit* edit;
    QLabel* label;
    QList<Call> calls;

    PanelWindow() : panel(new TAIFileDropPan(&window)) {
        window.resize(300, 200);
        panel->setGeometry(0, 0, 300, 200);
        edit = new QLineEdit(panel);
        edit->setGeometry(10, 10, 200, 24);
        // With its own drop handling off, the edit field lets Qt route a drop on it to the nearest
        // ancestor that takes drops, which is the panel. dropOnChildControlsReachesThePanel relies
        // on this and checks that the field stays empty.
        edit->setAcceptDrops(false);
        label = new QLabel(QStringLiteral("text"), panel);
        label->setGeometry(10, 50, 100, 20);
        // The handler records every call in `calls`. It captures `this`, which is sound because
        // the QWidget member makes PanelWindow non-copyable, so it always stays where it was
        // built.
        panel->setOnDragFile([this](TAIFileDropPan* sender, const QStringList& files) {
            calls.append({sender, files});
        });
        // Shown at once, but each test still waits for the window to be exposed before dropping,
        // because the helper sends its events to the top-level window's handle.
        window.show();
    }
};

}  // namespace

class FileDropPanTest : public QObject {
    Q_OBJECT
private slots:
    void oneCallPerDropWithWholePathsInOrder();
    void dropOnChildControlsReachesThePanel();
    void secondDropReplacesTheList();
    void withoutHandlerTheListIsStillFilled();
    void acceptFileFalseRefusesDrops();
    void nonFileDropsAreRefused();
};

void FileDropPanTest::oneCallPerDropWithWholePathsInOrder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A path far beyond 254 characters must arrive whole.
    QString longFolder = dir.path();
    // Appends the same segment until the path is at least 400 characters long. None of these
    // folders is created, so the panel must pass paths through without checking that they exist.
    while (longFolder.size() < 400) {
        longFolder += QStringLiteral("/很长的文件夹名称_long_folder_name");
    }
    // This order is the order the handler and DroppedFiles must report. The last entry is a
    // folder.
    const QStringList paths{
        dir.filePath(QStringLiteral("第一 个.mp4")), longFolder + QStringLiteral("/深处.qv"),
        dir.path(),  // a folder arrives as its path
    };
    PanelWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const auto result = DropFilesAt(w.panel, QPoint(250, 150), paths);
    QVERIFY(result.enterAccepted);
    QVERIFY(result.dropAccepted);
    QCOMPARE(w.calls.size(), 1);
    QCOMPARE(w.calls[0].sender, w.panel);
    QCOMPARE(w.calls[0].files, paths);
    // Proves the long entry was not cut short on its way through the mime data and the panel.
    QVERIFY(w.calls[0].files[1].size() > 400);
    QCOMPARE(w.panel->DroppedFiles(), paths);
}

void FileDropPanTest::dropOnChildControlsReachesThePanel() {
    PanelWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    DropFilesAt(w.edit, QPoint(5, 5), {QStringLiteral("/tmp/a.mp4")});
    DropFilesAt(w.label, QPoint(5, 5), {QStringLiteral("/tmp/b.mp4")});
    QCOMPARE(w.calls.size(), 2);
    QCOMPARE(w.calls[0].files, QStringList{QStringLiteral("/tmp/a.mp4")});
    QCOMPARE(w.calls[1].files, QStringList{QStringLiteral("/tmp/b.mp4")});
    QVERIFY(w.edit->text().isEmpty());
}

void FileDropPanTest::secondDropReplacesTheList() {
    PanelWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The first drop has two paths and the second has one. DroppedFiles afterwards holds only the
    // second list, so a drop replaces the list and does not append to it.
    DropFilesAt(w.panel, QPoint(250, 150), {QStringLiteral("/x/1"), QStringLiteral("/x/2")});
    DropFilesAt(w.panel, QPoint(250, 150), {QStringLiteral("/y/3")});
    QCOMPARE(w.calls.size(), 2);
    QCOMPARE(w.panel->DroppedFiles(), QStringList{QStringLiteral("/y/3")});
    QCOMPARE(w.calls[1].files, QStringList{QStringLiteral("/y/3")});
}

void FileDropPanTest::withoutHandlerTheListIsStillFilled() {
    PanelWindow w;
    // An empty function clears the handler. The drop must still be accepted and the list still
    // filled.
    w.panel->setOnDragFile({});
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const auto result = DropFilesAt(w.panel, QPoint(250, 150), {QStringLiteral("/z/only.qv")});
    QVERIFY(result.dropAccepted);
    QCOMPARE(w.panel->DroppedFiles(), QStringList{QStringLiteral("/z/only.qv")});
    QVERIFY(w.calls.isEmpty());
}

void FileDropPanTest::acceptFileFalseRefusesDrops() {
    PanelWindow w;
    QVERIFY(w.panel->AcceptFile());
    w.panel->setAcceptFile(false);
    QVERIFY(!w.panel->AcceptFile());
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // With AcceptFile false the enter event is refused. The helper still sends move and drop
    // events, but no call is made and the list stays empty.
    const auto refused = DropFilesAt(w.panel, QPoint(250, 150), {QStringLiteral("/a/b.mp4")});
    QVERIFY(!refused.enterAccepted);
    QVERIFY(w.calls.isEmpty());
    QVERIFY(w.panel->DroppedFiles().isEmpty());
    w.panel->setAcceptFile(true);
    DropFilesAt(w.panel, QPoint(250, 150), {QStringLiteral("/a/b.mp4")});
    QCOMPARE(w.calls.size(), 1);
}

void FileDropPanTest::nonFileDropsAreRefused() {
    PanelWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // An http URL is not a local file, so the panel refuses it at the enter stage.
    const auto result =
        DropUrlsAt(w.panel, QPoint(250, 150), {QUrl(QStringLiteral("http://127.0.0.1/a.mp4"))});
    QVERIFY(!result.enterAccepted);
    QVERIFY(w.calls.isEmpty());
}

QVUI_TEST_MAIN(FileDropPanTest)
#include "filedroppan_test.moc"
