#include "app/MessageBoxDisplay.h"

#include "app/DialogPlacement.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

MessageBoxDisplay::MessageBoxDisplay(QString title) : title_(std::move(title)) {}

void MessageBoxDisplay::showMessage(const QString& text)
{
    QWidget* owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, title_, text, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    centreInWorkAreaOnShow(box, owner);
    box.exec();
}
