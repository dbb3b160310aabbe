#pragma once

#include <QString>

class QWidget;

// Windows: the message display as the system's task dialog (common controls 6, which
// the manifest asks for): `title` as caption, no main instruction and no icon, `text`
// as its content, one "OK" push button that is the default, cancellable (Escape,
// Alt+F4 and the close box dismiss it too). Owned by `owner` (no owner when null),
// which stays disabled while the dialog is open; once created, the dialog is moved to
// the centre of the work area of the monitor nearest its owner. Returns when it was
// dismissed, true; false, with nothing shown, where the system has no task dialog
// (older common controls), so the caller shows a plain dialog instead.
bool showTaskDialog(QWidget* owner, const QString& title, const QString& text);
