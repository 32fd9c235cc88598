#pragma once

// Answers the modal dialogs that a command opens, from the event loop the dialog itself runs:
// message boxes are recorded and confirmed, file dialogs get the answer the test chose.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace qvplayer::ui::test {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    bool ownedByMainWindow;
};

class DialogDriver : public QObject {
public:
    explicit DialogDriver(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {
        connect(&poll_, &QTimer::timeout, this, &DialogDriver::Poll);
        poll_.start(10);
    }

    // What to do with the next file dialog; unset rejects it.
    std::function<void(QFileDialog*)> onFileDialog;
    QList<SeenBox> boxes;
    QStringList fileDialogFilters;

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append(
                {box->windowTitle(), box->text(), box->icon(), box->parentWidget() == mainWindow_});
            box->button(QMessageBox::Ok)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            fileDialogFilters = dialog->nameFilters();
            if (onFileDialog) {
                onFileDialog(dialog);
            } else {
                dialog->reject();
            }
        }
    }

    QWidget* mainWindow_;
    QTimer poll_;
};

}  // namespace qvplayer::ui::test
