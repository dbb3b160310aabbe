#include "app/ErrorBoxDisplay.h"

#include "app/CentredMessageBox.h"
#include "app/SystemBox.h"
#include "app/WaitCursor.h"

#include <QApplication>
#include <QWidget>

#include <utility>

ErrorBoxDisplay::ErrorBoxDisplay(QString title) : title_(std::move(title)) {}

void ErrorBoxDisplay::showError(const QString& text)
{
    // A handler can fail while a widget still holds the mouse (say, during a drag);
    // the box could not be clicked then.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QWidget* owner = QApplication::activeWindow();
    const WaitCursor::Lifted whileShown;
    if (SystemBox::showError(owner, title_, text))
        return;
    CentredMessageBox box(QMessageBox::Critical, title_, text, owner);
    box.exec();
}
