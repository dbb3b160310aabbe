#include "support/Wine.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

bool runningUnderWine()
{
#ifdef Q_OS_WIN
    // Wine's ntdll has a function of its own that Windows' has not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}
