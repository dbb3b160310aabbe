#include "app/MessageBoxDisplay.h"

#include "app/CentredMessageBox.h"
#include "app/SystemBox.h"
#include "app/WaitCursor.h"

#include <QApplication>

#include <utility>

MessageBoxDisplay::MessageBoxDisplay(QString title) : title_(std::move(title)) {}

void MessageBoxDisplay::showMessage(const QString& text)
{
    const WaitCursor::Lifted whileShown;
    if (SystemBox::showMessage(QApplication::activeWindow(), title_, text))
        return;
    CentredMessageBox box(QMessageBox::NoIcon, title_, text, QApplication::activeWindow());
    box.exec();
}
