/*
 * Integer arithmetic for placing a window: the two centring functions return a top-left corner and
 * move nothing, and screenNearest compares distances from a frame's centre to each monitor.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <limits>

QPoint centredInWorkArea(const QRect& workArea, const QSize& outer)
{
    return {workArea.left() + (workArea.width() - outer.width()) / 2,
            workArea.top() + (workArea.height() - outer.height()) / 2};
}

QPoint centredOnDesktop(const QRect& desktop, const QSize& outer)
{
    // Halving each width separately matters for odd sizes: 1920 and 665 give 960 - 332 = 628,
    // while halving the difference gives 627.
    const int left = desktop.left() + desktop.width() / 2 - outer.width() / 2;
    const int top = desktop.top() + desktop.height() / 2 - outer.height() / 2;
    return {std::max(left, desktop.left()), std::max(top, desktop.top())};
}

namespace {

// Squared distance from a point to the nearest point of a rectangle; 0 inside it.
qint64 distanceSquared(const QRect& area, const QPoint& point)
{
    // QRect's right() is its last column, so x = 1920 lies 1 away from a screen spanning 0 to
    // 1919.
    const qint64 dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const qint64 dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QScreen* screenNearest(const QWidget& widget)
{
    const QPoint centre = widget.frameGeometry().center();
    QScreen* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const qint64 distance = distanceSquared(screen->geometry(), centre);
        // Strictly less, so of equally near screens the first listed wins.
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}
