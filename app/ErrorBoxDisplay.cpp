#include "app/ErrorBoxDisplay.h"

#include "app/BoxText.h"
#include "app/CentredMessageBox.h"
#include "app/WaitCursor.h"

#include <QApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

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
#ifdef Q_OS_WIN
    // The system's own message box; without an owner it still disables every window
    // of the program while it is open.
    const QString shown = boxText(text);
    MessageBoxW(owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr, reinterpret_cast<LPCWSTR>(shown.utf16()),
                reinterpret_cast<LPCWSTR>(title_.utf16()), MB_OK | MB_ICONERROR | (owner ? 0 : MB_TASKMODAL));
#else
    CentredMessageBox box(QMessageBox::Critical, title_, text, owner);
    box.exec();
#endif
}
