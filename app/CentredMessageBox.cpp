/*
 * Builds a plain-text box with a single button, then moves it to its place from showEvent once the
 * base class has handled the event.
 */
#include "app/CentredMessageBox.h"

#include "app/BoxText.h"
#include "app/WindowPlacement.h"

#include <QPushButton>
#include <QScreen>

CentredMessageBox::CentredMessageBox(QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QWidget* owner)
    : QMessageBox(icon, title, boxText(text), QMessageBox::NoButton, owner)
{
    // Qt's default is to guess the format, which would render a text that looks like HTML as rich
    // text.
    setTextFormat(Qt::PlainText);
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    setDefaultButton(ok);
    setEscapeButton(ok);
}

void CentredMessageBox::showEvent(QShowEvent* event)
{
    // QMessageBox settles its size in its own showEvent, so centre only after it.
    QMessageBox::showEvent(event);
    const QWidget* owner = parentWidget();
    QScreen* monitor = owner ? screenNearest(*owner) : screen();
    if (monitor)
        move(centredInWorkArea(monitor->availableGeometry(), frameGeometry().size()));
}
