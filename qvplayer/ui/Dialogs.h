#pragma once

#include <QString>

class QWidget;

namespace qvplayer::ui {

// A modal box captioned "提示" with the information icon and one OK button, owned by `owner`.
void ShowNotice(QWidget* owner, const QString& text);

// The standard error box for an error raised inside a command: critical icon, the error's
// message, one OK button. The window it is shown over stays open.
void ShowError(QWidget* owner, const QString& message);

// Asks the desktop to open `target` with its default action: a web address goes to the default
// browser, a document to its application. With `parameters` the target is started as a program
// with those arguments, its own folder as working folder. Returns whether the desktop accepted.
// (A window show mode has no counterpart on the desktop and is not taken.)
bool OpenWithShell(const QString& target, const QString& parameters = {});

}  // namespace qvplayer::ui
