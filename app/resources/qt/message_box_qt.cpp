/*
 * Installs a presenter that shows a modal information QMessageBox with buttons matching the
 * request, parented to the active window, and maps the clicked button back to a MessageResult.
 */
#include "message_box_qt.h"

#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace resources {

void InstallMessageBoxPresenter()
{
    SetMessagePresenter([](const MessageRequest& request) {
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        if (request.buttons == MessageButtons::OkCancel)
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
        else if (request.buttons == MessageButtons::YesNo)
            buttons = QMessageBox::Yes | QMessageBox::No;
        QMessageBox box(QMessageBox::Information, QStringLiteral("Lumeta Image Viewer Utility"),
                        QString::fromStdString(request.text), buttons, QApplication::activeWindow());
        // exec() returns the clicked standard button; any result other than Cancel, Yes or No,
        // including Ok, maps to Ok.
        switch (box.exec()) {
        case QMessageBox::Cancel: return MessageResult::Cancel;
        case QMessageBox::Yes: return MessageResult::Yes;
        case QMessageBox::No: return MessageResult::No;
        default: return MessageResult::Ok;
        }
    });
}

} // namespace resources
