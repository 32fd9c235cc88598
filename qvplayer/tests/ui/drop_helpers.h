#pragma once

// Synthetic drops of desktop files, delivered through the top-level QWindow so that Qt's own
// routing picks the widget under the cursor (or the nearest ancestor that takes drops).
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace qvplayer::ui::test {

struct DropResult {
    bool enterAccepted = false;
    bool dropAccepted = false;
};

inline DropResult DropUrlsAt(QWidget* target, QPoint localPos, const QList<QUrl>& urls) {
    QWidget* top = target->window();
    QWindow* window = top->windowHandle();
    const QPointF at = target->mapTo(top, localPos);
    QMimeData data;
    data.setUrls(urls);
    DropResult result;
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    result.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    result.dropAccepted = drop.isAccepted();
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window, &leave);
    return result;
}

inline DropResult DropFilesAt(QWidget* target, QPoint localPos, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    return DropUrlsAt(target, localPos, urls);
}

}  // namespace qvplayer::ui::test
