/*
 * Queues a single move of the dialog to the centre of a work area; the move runs when control next
 * reaches the event loop, so call this just before showing the dialog.
 */
#include "app/DialogPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

void centreInWorkAreaOnShow(QWidget& dialog, const QWidget* owner)
{
    // Either widget may be destroyed before the timer fires; its QPointer then reads null.
    QPointer<QWidget> target(&dialog);
    QPointer<const QWidget> ownerRef(owner);
    // Queued: the dialog lays itself out while it is being shown.
    QTimer::singleShot(0, &dialog, [target, ownerRef] {
        if (!target)
            return;
        QScreen* screen = nullptr;
        if (ownerRef)
            screen = QGuiApplication::screenAt(ownerRef->frameGeometry().center());
        // Also reached when the owner's centre lies on no screen.
        if (!screen)
            screen = target->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize size = target->frameGeometry().size();
        target->move(area.left() + (area.width() - size.width()) / 2,
                     area.top() + (area.height() - size.height()) / 2);
    });
}
