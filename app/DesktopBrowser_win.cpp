// On Windows, the shell's "open" of the address, as Explorer opens a link.
#include "app/DesktopBrowser.h"

#include <QString>

#include <qt_windows.h>

#include <shellapi.h>

void DesktopBrowser::open(const QString& address)
{
    // Whether the shell found a browser is deliberately not looked at: the program
    // shows nothing either way.
    ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(address.utf16()), nullptr, nullptr, SW_SHOWNORMAL);
}
