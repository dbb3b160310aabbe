#include "app/SystemBox.h"

#include "app/BoxText.h"
#include "app/TaskDialog.h"

#include <QWidget>

#include <qt_windows.h>

bool SystemBox::showError(QWidget* owner, const QString& title, const QString& text)
{
    const QString shown = boxText(text);
    MessageBoxW(owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr, reinterpret_cast<LPCWSTR>(shown.utf16()),
                reinterpret_cast<LPCWSTR>(title.utf16()), MB_OK | MB_ICONERROR | (owner ? 0 : MB_TASKMODAL));
    return true;
}

bool SystemBox::showMessage(QWidget* owner, const QString& title, const QString& text)
{
    return showTaskDialog(owner, title, boxText(text));
}
