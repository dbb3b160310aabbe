#include "app/MessageBoxDisplay.h"

#include "app/BoxText.h"
#include "app/CentredMessageBox.h"
#include "app/WaitCursor.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include "app/TaskDialog.h"
#endif

#include <utility>

MessageBoxDisplay::MessageBoxDisplay(QString title) : title_(std::move(title)) {}

void MessageBoxDisplay::showMessage(const QString& text)
{
    const WaitCursor::Lifted whileShown;
#ifdef Q_OS_WIN
    if (showTaskDialog(QApplication::activeWindow(), title_, boxText(text)))
        return;
#endif
    CentredMessageBox box(QMessageBox::NoIcon, title_, text, QApplication::activeWindow());
    box.exec();
}
