#pragma once

#include <QFrame>
#include <QStringList>
#include <functional>

namespace qvplayer::ui {

class TAIFileDropPan;

// Called once per drop with the panel and its list of dropped paths; the list stays the
// panel's and holds until the next drop.
using TDragFileEvent = std::function<void(TAIFileDropPan* Sender, const QStringList& FileList)>;

// A panel that accepts files dragged from the desktop and dropped on it or on any child that does
// not take drops itself. After each drop it holds the full local paths, in the order the desktop
// gave them, folders included, and hands them to OnDragFile.
class TAIFileDropPan : public QFrame {
    Q_OBJECT
public:
    explicit TAIFileDropPan(QWidget* AOwner);

    [[nodiscard]] bool AcceptFile() const noexcept { return FAcceptFile; }
    void setAcceptFile(bool value);

    [[nodiscard]] const TDragFileEvent& OnDragFile() const noexcept { return FDragFileEvent; }
    void setOnDragFile(TDragFileEvent handler) { FDragFileEvent = std::move(handler); }

    // The paths of the most recent drop.
    [[nodiscard]] const QStringList& DroppedFiles() const noexcept { return FileList; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    QStringList FileList;

private:
    TDragFileEvent FDragFileEvent;
    bool FAcceptFile = false;
};

}  // namespace qvplayer::ui
