#include "app/DesktopBrowser.h"

#include <QString>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <shellapi.h>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

void DesktopBrowser::open(const QString& address)
{
    // Whether the desktop found a browser is deliberately not looked at: the program
    // shows nothing either way.
#ifdef Q_OS_WIN
    ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(address.utf16()), nullptr, nullptr, SW_SHOWNORMAL);
#else
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
#endif
}
