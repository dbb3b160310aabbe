#include "app/MessageBoxDisplay.h"

#include "app/CentredMessageBox.h"

#include <QApplication>

#include <utility>

MessageBoxDisplay::MessageBoxDisplay(QString title) : title_(std::move(title)) {}

void MessageBoxDisplay::showMessage(const QString& text)
{
    CentredMessageBox box(QMessageBox::NoIcon, title_, text, QApplication::activeWindow());
    box.exec();
}
