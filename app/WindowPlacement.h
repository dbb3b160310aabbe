#pragma once

class QPoint;
class QRect;
class QScreen;
class QSize;
class QWidget;

// The top-left corner that centres a window of the given outer size in a monitor's
// work area: the area's left plus half the difference of the widths (the half rounded
// toward zero), and likewise for the top.
QPoint centredInWorkArea(const QRect& workArea, const QSize& outer);

// The top-left corner that centres a window of the given outer size on the desktop:
// the desktop's left plus half its width minus half the window's width (each half by
// integer division), likewise for the top; an edge that would lie left of or above
// the desktop is moved onto it.
QPoint centredOnDesktop(const QRect& desktop, const QSize& outer);

// The monitor that holds the centre of the widget's frame, or else the one whose
// area lies nearest to that centre; null only when there is no screen at all.
QScreen* screenNearest(const QWidget& widget);
