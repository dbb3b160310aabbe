/*
 * Shows a message in the system's task dialog through a function looked up by name. showTaskDialog
 * fills one configuration and blocks in the call until the dialog closes. Meanwhile the system
 * calls onNotification, which centres the dialog once it has been created. The owner's window
 * handle reaches that callback through lpCallbackData.
 */
#include "app/TaskDialog.h"

#include <QWidget>

#include <qt_windows.h>

#include <commctrl.h>

namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Looked up at run time rather than imported: only the common controls of version 6
// have it, and without them the program must still start.
TaskDialogIndirectFunction taskDialogIndirect()
{
    // A copy already loaded in the process is preferred; otherwise the library is loaded from the
    // system directory alone and not released, so the returned pointer stays valid.
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    if (!controls)
        controls = LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!controls)
        return nullptr;
    // Null when the library lacks the function, which showTaskDialog reports as false.
    return reinterpret_cast<TaskDialogIndirectFunction>(
        reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")));
}

// The dialog's left and top edges: centred in the work area, halves rounded toward zero.
void centreInWorkArea(HWND dialog, HWND owner)
{
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set beforehand.
    monitor.cbSize = sizeof monitor;
    const HMONITOR nearest = MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST);
    RECT frame{};
    if (!GetMonitorInfoW(nearest, &monitor) || !GetWindowRect(dialog, &frame))
        return;
    const RECT& work = monitor.rcWork;
    // A frame 401 wide in a work area from 0 to 1920 gets its left edge at 1519 / 2 = 759.
    const LONG left = work.left + ((work.right - work.left) - (frame.right - frame.left)) / 2;
    const LONG top = work.top + ((work.bottom - work.top) - (frame.bottom - frame.top)) / 2;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HRESULT CALLBACK onNotification(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR owner)
{
    if (notification == TDN_CREATED)
        centreInWorkArea(dialog, reinterpret_cast<HWND>(owner));
    // For a button click, S_OK lets the dialog close; S_FALSE would keep it open.
    return S_OK;
}

} // namespace

bool showTaskDialog(QWidget* owner, const QString& title, const QString& text)
{
    const TaskDialogIndirectFunction show = taskDialogIndirect();
    if (!show)
        return false;
    const HWND ownerWindow = owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;

    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = ownerWindow;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    // These pointers lead into title and text, which must stay unchanged until the call returns.
    config.pszWindowTitle = reinterpret_cast<PCWSTR>(title.utf16());
    config.pszContent = reinterpret_cast<PCWSTR>(text.utf16());
    config.nDefaultButton = IDOK;
    config.pfCallback = onNotification;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(ownerWindow);
    int pressed = 0;
    // A failing result also gives false, so the caller can still show its plain dialog.
    return SUCCEEDED(show(&config, &pressed, nullptr, nullptr));
}
