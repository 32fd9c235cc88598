/*
 * Accepts local files dragged onto a frame: enter and move accept the proposed action only while
 * accepting is on and the data holds a local-file URL, and a drop rebuilds FileList from those
 * URLs and hands it to the handler.
 */
#include "ui/FileDropPan.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace qvplayer::ui {
namespace {

// True when at least one URL is a local file, so a drag mixing web links with one file is still
// accepted.
bool CarriesLocalFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return false;
    }
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

}  // namespace

TAIFileDropPan::TAIFileDropPan(QWidget* AOwner) : QFrame(AOwner) {
    setAcceptFile(true);
}

void TAIFileDropPan::setAcceptFile(bool value) {
    FAcceptFile = value;
    setAcceptDrops(value);
}

void TAIFileDropPan::dragEnterEvent(QDragEnterEvent* event) {
    if (FAcceptFile && CarriesLocalFiles(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void TAIFileDropPan::dragMoveEvent(QDragMoveEvent* event) {
    if (FAcceptFile && CarriesLocalFiles(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void TAIFileDropPan::dropEvent(QDropEvent* event) {
    if (!FAcceptFile || event->mimeData() == nullptr) {
        return;
    }
    // Cleared first, so a drop holding no local files leaves the list empty and the handler is
    // still called with it.
    FileList.clear();
    // Every path arrives whole, however long; only entries that are not local files are skipped.
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            FileList.append(url.toLocalFile());
        }
    }
    event->acceptProposedAction();
    if (FDragFileEvent) {
        FDragFileEvent(this, FileList);
    }
}

}  // namespace qvplayer::ui
