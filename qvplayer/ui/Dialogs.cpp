/*
 * Small helpers for modal message boxes and for handing a file, address or program to the desktop.
 * ShowNotice and ShowError block in exec until the box is dismissed; OpenWithShell either starts a
 * program with arguments or opens a path or URL with its default handler.
 */
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace qvplayer::ui {

void ShowNotice(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok, owner);
    box.exec();
}

void ShowError(QWidget* owner, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                    QMessageBox::Ok, owner);
    box.exec();
}

bool OpenWithShell(const QString& target, const QString& parameters) {
    if (target.isEmpty()) {
        return false;
    }
    // Arguments are split by QProcess::splitCommand quoting rules, and the program starts detached
    // in its own folder.
    if (!parameters.isEmpty()) {
        // Arguments go to the program as a list, never through a shell.
        return QProcess::startDetached(target, QProcess::splitCommand(parameters),
                                       QFileInfo(target).absolutePath());
    }
    // An existing path becomes a file URL; anything else must parse in strict mode, and an invalid
    // result returns false without reaching the desktop.
    const QUrl url =
        QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace qvplayer::ui
