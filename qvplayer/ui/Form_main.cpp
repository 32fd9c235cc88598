/*
 * Builds the main window and drives its commands: each button runs its work through RunCommand,
 * which disables the three buttons, turns exceptions into an error box and defers a close asked
 * for meanwhile. Encryption and decryption report through WindowProgressSink into the two status
 * panels, pumping events at each report so the window stays responsive. The window owns the shared
 * CurrentVideo and the playback server that reads it; FormCreate starts the server, and FormClose
 * closes the player's media, scrubs the cache, stops the server and frees the buffer before
 * closedDown_ blocks further commands.
 */
#include "ui/Form_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/cache_scrub.h"
#include "core/current_video.h"
#include "core/video_file.h"
#include "server/playback_server.h"
#include "ui/Dialogs.h"
#include "ui/FileDropPan.h"
#include "ui/Form1.h"
#include "ui/MColorLabel.h"

namespace qvplayer::ui {
namespace {

// Colours as the layout stores them: red in the lowest byte.
constexpr TColor kFuchsia = 0xFF00FF;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kTeal = 0x808000;
constexpr TColor kRed = 0x0000FF;

// Faces named by the layout first; the CJK face behind them renders the Chinese texts on systems
// without those fonts.
QFont Face(const QString& family, int pixelSize, bool bold = false) {
    QFont font;
    font.setFamilies({family, QStringLiteral("WenQuanYi Zen Hei")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// QFile::encodeName gives the 8-bit file-name encoding Qt uses for this text, so the std path
// names the same file the field shows.
std::filesystem::path LocalPath(const QString& text) {
    return {QFile::encodeName(text).toStdString()};
}

}  // namespace

// Turns the course of an encryption or decryption into the two status panels, and keeps the
// window responsive at every progress report.
class WindowProgressSink final : public ProgressSink {
public:
    // Kind picks the captions only; both kinds write to the same two panels.
    enum class Kind { Encrypt, Decrypt };
    WindowProgressSink(TForm_main& form, Kind kind) : form_(form), kind_(kind) {}

    // Panel 1 gets the caption and the file name decoded back from the path's native bytes, e.g.
    // 加密:movie.mp4.
    void Started(const std::filesystem::path& fileName) override {
        const QString name = QFile::decodeName(fileName.native().c_str());
        form_.SetStatus(
            1, (kind_ == Kind::Encrypt ? QStringLiteral("加密:") : QStringLiteral("解密:")) + name);
    }
    // The numeric value is ignored; the text goes to panel 2, then pending events run, so input
    // queued meanwhile is handled inside the operation, and RunCommand's busy_ flag is what keeps
    // a second command out.
    void Progress(double /*value*/, std::string_view text) override {
        form_.SetStatus(2, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        form_.HandlePendingMessages();
    }
    // Decryption leaves 开始播放 in panel 2 because playback follows in btn5Click; encryption clears
    // panel 2.
    void Transformed() override {
        if (kind_ == Kind::Encrypt) {
            form_.SetStatus(1, QStringLiteral("加密完成"));
            form_.SetStatus(2, QString());
        } else {
            form_.SetStatus(1, QStringLiteral("解密完成"));
            form_.SetStatus(2, QStringLiteral("开始播放"));
        }
    }

private:
    TForm_main& form_;
    Kind kind_;
};

// Controls are built before the window is centred, and the server starts last in FormCreate, once
// settings_ and port_ are set.
TForm_main::TForm_main(Settings settings, std::uint16_t port, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(std::move(settings)), port_(port) {
    setObjectName(QStringLiteral("Form_main"));
    setWindowTitle(QStringLiteral("星岚加密视频播放器"));
    setFont(Face(QStringLiteral("宋体"), 16));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    BuildControls();
    resize(528, 342);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Moving by the difference of centres puts the window's centre on the centre of the
        // screen's free area; with no primary screen the window keeps its default position.
        move(screen->availableGeometry().center() - rect().center());
    }
    FormCreate();
}

TForm_main::~TForm_main() {
    // Normally FormClose has run; if not, the server must still stop before the buffer it reads.
    if (server_) {
        server_->Stop();
    }
}

// All controls sit on dp1 at fixed coordinates, and dp1 fills the window through a margin-free
// layout, so a file dropped anywhere on the window reaches dp1DragFile.
void TForm_main::BuildControls() {
    dp1 = new TAIFileDropPan(this);
    dp1->setObjectName(QStringLiteral("dp1"));
    dp1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(dp1);
    dp1->setOnDragFile(
        [this](TAIFileDropPan* sender, const QStringList& files) { dp1DragFile(sender, files); });

    const auto label = [this](const char* name, const QString& text, QRect geometry) {
        auto* control = new QLabel(text, dp1);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(geometry);
        return control;
    };
    lbl1 = label("lbl1", QStringLiteral("视频文件"), {32, 24, 64, 16});
    lbl2 = label("lbl2", QStringLiteral("密码"), {32, 64, 32, 16});
    lbl3 = label("lbl3", QStringLiteral("确认密码"), {32, 94, 64, 16});

    // Both gradient labels connect their click to lbl5Click, so clicking lbl4 opens the home page
    // too.
    const auto gradient = [this](const char* name, const QString& text, QRect geometry,
                                 const QFont& font, TColor from, TColor to) {
        auto* control = new TMColorLabel(dp1);
        control->setObjectName(QLatin1String(name));
        control->setText(text);
        control->setGeometry(geometry);
        control->setFont(font);
        control->setCursor(Qt::PointingHandCursor);
        control->setColor1(from);
        control->setColor2(to);
        control->setColorStyle(TColorStyle::Horizontal);
        connect(control, &TMColorLabel::clicked, this, &TForm_main::lbl5Click);
        return control;
    };
    lbl4 = gradient("lbl4", QStringLiteral("星岚软件工作室专业定制软件"), {32, 218, 435, 39},
                    Face(QStringLiteral("微软雅黑"), 29, true), kFuchsia, kLime);
    lbl5 = gradient("lbl5", settings_.HomePageAddress, {164, 267, 154, 19},
                    Face(QStringLiteral("新宋体"), 19, true), kTeal, kRed);
    // The address comes from the settings, so the label grows to show all of it, as a label
    // sized to its text does.
    const QFontMetrics metrics(lbl5->font());
    // For example, an address 300 pixels wide in this font widens lbl5 from 154 to 300, while a
    // short one keeps the laid-out 154 by 19.
    lbl5->resize(std::max(lbl5->width(), metrics.horizontalAdvance(lbl5->text())),
                 std::max(lbl5->height(), metrics.height()));

    // Fields reject drops so the drop goes on to the panel behind them.
    const auto edit = [this](const char* name, QRect geometry, bool password) {
        auto* control = new QLineEdit(dp1);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(geometry);
        // Files dropped on a field go to the panel, like anywhere else on the window.
        control->setAcceptDrops(false);
        if (password) {
            control->setEchoMode(QLineEdit::Password);
            // The field shows "*" for each character typed.
            control->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        }
        return control;
    };
    edt1 = edit("edt1", {104, 20, 317, 24}, false);
    edt2 = edit("edt2", {104, 60, 189, 24}, true);
    edt3 = edit("edt3", {104, 90, 189, 24}, true);

    const auto button = [this](const char* name, const QString& text, QRect geometry,
                               void (TForm_main::*handler)()) {
        auto* control = new QPushButton(text, dp1);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(geometry);
        connect(control, &QPushButton::clicked, this, handler);
        return control;
    };
    btn3 = button("btn3", QStringLiteral("打开"), {428, 12, 69, 37}, &TForm_main::btn3Click);
    btn4 =
        button("btn4", QStringLiteral("生成加密视频"), {112, 132, 129, 53}, &TForm_main::btn4Click);
    btn5 =
        button("btn5", QStringLiteral("播放加密视频"), {296, 132, 129, 53}, &TForm_main::btn5Click);

    // Tab goes edt1, btn3, btn4, btn5, edt2, edt3 rather than in creation order.
    QWidget::setTabOrder(edt1, btn3);
    QWidget::setTabOrder(btn3, btn4);
    QWidget::setTabOrder(btn4, btn5);
    QWidget::setTabOrder(btn5, edt2);
    QWidget::setTabOrder(edt2, edt3);

    stat1 = new QStatusBar(dp1);
    stat1->setObjectName(QStringLiteral("stat1"));
    stat1->setSizeGripEnabled(false);
    // Placed by fixed geometry along the bottom strip of dp1, from y 312, not through a layout.
    stat1->setGeometry(1, 312, 526, 29);
    // panel1_ keeps a fixed 200 pixels and panel2_ stretches over the rest; SetStatus and
    // StatusText call them 1 and 2.
    panel1_ = new QLabel(stat1);
    panel1_->setFixedWidth(200);
    panel2_ = new QLabel(stat1);
    panel2_->setMinimumWidth(50);
    stat1->addWidget(panel1_);
    stat1->addWidget(panel2_, 1);  // the last panel runs to the bar's end

    // One dialog is reused for every open; ExistingFile allows a single file that must already
    // exist.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
}

void TForm_main::SetPlayerWindow(TForm1* form) {
    // Held through a QPointer, so a player window deleted elsewhere reads as null; every use
    // checks isNull first.
    player_ = form;
}

QString TForm_main::PlayerAddress() const {
    // port_ is the port the server actually bound, set in FormCreate.
    return QString::fromStdString(server::PlayerAddress(port_));
}

QString TForm_main::StatusText(int panel) const {
    // Any panel number other than 1 reads panel 2; SetStatus treats numbers the same way.
    return panel == 1 ? panel1_->text() : panel2_->text();
}

bool TForm_main::ServerRunning() const {
    return server_ && server_->IsRunning();
}

void TForm_main::SetStatus(int panel, const QString& text) {
    (panel == 1 ? panel1_ : panel2_)->setText(text);
}

void TForm_main::HandlePendingMessages() {
    // Runs all pending events, input included, so it can re-enter this window's handlers.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TForm_main::FormCreate() {
    // The buffer is made before the server, which is given a reference to it.
    CurrentVideo_ = std::make_unique<CurrentVideo>();
    server_ = std::make_unique<server::PlaybackServer>(*CurrentVideo_);
    try {
        // Start returns the bound port, which replaces the requested one; with 0 requested, port_
        // becomes the port the system picked.
        port_ = server_->Start(port_);
    } catch (const std::exception& error) {
        // The window still opens; the player simply gets no answer later.
        startupError_ = QString::fromUtf8(error.what());
        // Deferred to the event loop so the error box appears after construction has finished
        // rather than inside the constructor.
        QTimer::singleShot(0, this, &TForm_main::ReportStartupError);
    }
}

void TForm_main::ReportStartupError() {
    ShowError(this, startupError_);
}

void TForm_main::CloseMediaAndScrub() {
    // With no player window only the cache is scrubbed.
    if (!player_.isNull()) {
        player_->CloseMedia();
    }
    SetStatus(1, QStringLiteral("清理缓存..."));
    // Lets the 清理缓存... text paint before the scrub starts.
    HandlePendingMessages();
    ScrubPlaybackCache(settings_.FixedKey.toStdU16String());
}

void TForm_main::RunCommand(const std::function<void()>& command) {
    // One operation at a time: nothing else may touch the video buffer while one runs.
    if (busy_ || closedDown_) {
        return;
    }
    // busy_ and the buttons are restored after either outcome, because every exception is caught
    // before they are reset.
    busy_ = true;
    SetCommandsEnabled(false);
    QString error;
    try {
        command();
    } catch (const std::exception& raised) {
        error = QString::fromUtf8(raised.what());
    } catch (...) {
        // Exceptions not derived from std::exception get a fixed message.
        error = QStringLiteral("Unknown error");
    }
    busy_ = false;
    SetCommandsEnabled(true);
    if (!error.isEmpty()) {
        // Shown only after busy_ has cleared and the buttons are enabled again.
        ShowError(this, error);
    }
    if (closePending_) {
        // A close asked for during the operation happens now that it has ended.
        closePending_ = false;
        // Queued rather than called here so closeEvent runs after RunCommand has returned, with
        // busy_ already false.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TForm_main::SetCommandsEnabled(bool enabled) {
    // Only the three buttons are disabled; the fields and labels stay usable during an operation.
    btn3->setEnabled(enabled);
    btn4->setEnabled(enabled);
    btn5->setEnabled(enabled);
}

void TForm_main::btn3Click() {
    RunCommand([this] {
        // The filter is set on each open, limiting the choice to .mp4 and .qv files.
        OpenDialog1->setNameFilter(QStringLiteral("视频文件 (*.mp4 *.qv)"));
        // A cancelled dialog or an empty selection leaves edt1 as it was.
        if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
            edt1->setText(OpenDialog1->selectedFiles().constFirst());
        }
    });
}

void TForm_main::dp1DragFile(TAIFileDropPan* /*Sender*/, const QStringList& FileList) {
    // Only the first dropped path is taken; an empty list changes nothing.
    if (!FileList.isEmpty()) {
        edt1->setText(FileList.constFirst());
    }
}

void TForm_main::btn4Click() {
    RunCommand([this] {
        WindowProgressSink sink(*this, WindowProgressSink::Kind::Encrypt);
        // Both password fields go in, and the returned outcome picks one notice; a failure that
        // throws reaches RunCommand's error box instead.
        const EncryptResult result = EncryptVideoFile(
            LocalPath(edt1->text()), edt2->text().toStdU16String(), edt3->text().toStdU16String(),
            settings_.FixedKey.toStdU16String(), sink);
        switch (result.outcome) {
            case EncryptOutcome::NotMp4:
                ShowNotice(this, QStringLiteral("暂时只支持MP4视频"));
                break;
            case EncryptOutcome::PasswordMismatch:
                ShowNotice(this, QStringLiteral("两次密码不一致"));
                break;
            case EncryptOutcome::Encrypted:
                ShowNotice(this, QStringLiteral("加密完成"));
                break;
        }
    });
}

void TForm_main::btn5Click() {
    RunCommand([this] {
        // The player lets go of the old video and its cached copies go before a new one exists.
        CloseMediaAndScrub();
        WindowProgressSink sink(*this, WindowProgressSink::Kind::Decrypt);
        // Decryption fills the shared CurrentVideo that the server serves; only the Decrypted
        // outcome points the player at PlayerAddress.
        const DecryptOutcome outcome =
            DecryptVideoFile(LocalPath(edt1->text()), edt2->text().toStdU16String(),
                             settings_.FixedKey.toStdU16String(), sink, *CurrentVideo_);
        switch (outcome) {
            case DecryptOutcome::NotEncryptedVideo:
                ShowNotice(this, QStringLiteral("请选择加密后的视频"));
                break;
            case DecryptOutcome::NoPassword:
                ShowNotice(this, QStringLiteral("软件正确密码"));
                break;
            case DecryptOutcome::Decrypted:
                // Without a player window the video is decrypted but nothing plays.
                if (!player_.isNull()) {
                    player_->StartPlayback(PlayerAddress());
                }
                break;
        }
    });
}

void TForm_main::lbl5Click() {
    OpenWithShell(QStringLiteral("http://") + settings_.HomePageAddress);
}

void TForm_main::FormClose() {
    // busy_ is set here and never cleared, so RunCommand refuses every later command.
    busy_ = true;
    SetCommandsEnabled(false);
    try {
        // An error while closing media or scrubbing is shown, and the server is still stopped
        // after it.
        CloseMediaAndScrub();
    } catch (const std::exception& raised) {
        // Closing goes on: a window that cannot be closed helps nobody.
        ShowError(this, QString::fromUtf8(raised.what()));
    }
    if (server_) {
        // Stopped before it is reset, and before the buffer is freed, because the server reads
        // CurrentVideo.
        server_->Stop();
        server_.reset();
    }
    CurrentVideo_.reset();
    closedDown_ = true;
}

void TForm_main::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // Never under a running operation: it ends first, then the window closes.
        closePending_ = true;
        event->ignore();
        return;
    }
    if (!closedDown_) {
        FormClose();
    }
    event->accept();
    // Program connects this signal to application quit.
    emit closed();
}

}  // namespace qvplayer::ui
