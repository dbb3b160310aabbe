#pragma once

#include <QString>

class QWidget;

// The system's own message boxes, where the program shows them instead of Qt's, one file
// per platform (SystemBox_win.cpp, SystemBox_posix.cpp). Windows has them: MessageBoxW
// for an error, the task dialog for a message. Elsewhere there are none, every call
// returns false, and the caller shows a CentredMessageBox. Either way the text is cut
// and cleaned by boxText, and the box is modal, owned by `owner` (none when null).
namespace SystemBox {

// Shows `text` with the error icon, `title` as caption and one "OK" button, and returns
// true once it is dismissed; without an owner it still disables every window of the
// program while it is open. False, with nothing shown, where the system has no box.
bool showError(QWidget* owner, const QString& title, const QString& text);

// Shows `text` without an icon as showTaskDialog does and returns true once it is
// dismissed. False, with nothing shown, where the system has no task dialog (another
// system, or older common controls on Windows).
bool showMessage(QWidget* owner, const QString& title, const QString& text);

} // namespace SystemBox
