#include "app/WaitCursor.h"

#include <QApplication>
#include <QCursor>

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

WaitCursor::Lifted::Lifted()
{
    const QCursor* current = QApplication::overrideCursor();
    if (current && current->shape() == Qt::WaitCursor) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        lifted_ = true;
    }
}

WaitCursor::Lifted::~Lifted()
{
    if (lifted_)
        QApplication::restoreOverrideCursor();
}
