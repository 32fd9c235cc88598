#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/Settings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace qvplayer {
class CurrentVideo;
namespace server {
class PlaybackServer;
}
}  // namespace qvplayer

namespace qvplayer::ui {

class TAIFileDropPan;
class TForm1;
class TMColorLabel;
class WindowProgressSink;

// The main window: pick a video, type a password twice, then make an encrypted copy or play an
// encrypted file. It owns the playback server and the shared video buffer for its whole life.
class TForm_main : public QWidget {
    Q_OBJECT
public:
    // `port` is where the playback server listens and the player fetches; 0 lets the system pick
    // a free one (tests).
    explicit TForm_main(Settings settings, std::uint16_t port = 8046, QWidget* parent = nullptr);
    ~TForm_main() override;

    TForm_main(const TForm_main&) = delete;
    TForm_main& operator=(const TForm_main&) = delete;
    TForm_main(TForm_main&&) = delete;
    TForm_main& operator=(TForm_main&&) = delete;

    // The player window that play commands show; created after this window.
    void SetPlayerWindow(TForm1* form);

    [[nodiscard]] QString PlayerAddress() const;
    [[nodiscard]] QString StatusText(int panel) const;
    [[nodiscard]] bool IsBusy() const noexcept { return busy_; }
    [[nodiscard]] bool ServerRunning() const;

    // Handlers, named after the control and event they serve.
    void btn3Click();
    void btn4Click();
    void btn5Click();
    void lbl5Click();
    void dp1DragFile(TAIFileDropPan* Sender, const QStringList& FileList);

    TAIFileDropPan* dp1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl3 = nullptr;
    TMColorLabel* lbl4 = nullptr;
    TMColorLabel* lbl5 = nullptr;
    QLineEdit* edt1 = nullptr;
    QLineEdit* edt2 = nullptr;
    QLineEdit* edt3 = nullptr;
    QPushButton* btn3 = nullptr;
    QPushButton* btn4 = nullptr;
    QPushButton* btn5 = nullptr;
    QStatusBar* stat1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;

signals:
    // The window has closed for good: media closed, cache scrubbed, server stopped.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class WindowProgressSink;

    void BuildControls();
    void FormCreate();
    void FormClose();
    void CloseMediaAndScrub();
    // Runs one command with the others disabled; an error it raises is shown in the error box.
    void RunCommand(const std::function<void()>& command);
    void SetCommandsEnabled(bool enabled);
    void SetStatus(int panel, const QString& text);
    static void HandlePendingMessages();
    void ReportStartupError();

    Settings settings_;
    std::uint16_t port_;
    QPointer<TForm1> player_;
    QLabel* panel1_ = nullptr;
    QLabel* panel2_ = nullptr;
    // Declared before the server, which reads it: the server goes first on destruction.
    std::unique_ptr<CurrentVideo> CurrentVideo_;
    std::unique_ptr<server::PlaybackServer> server_;
    QString startupError_;
    bool busy_ = false;
    bool closePending_ = false;
    bool closedDown_ = false;
};

}  // namespace qvplayer::ui
