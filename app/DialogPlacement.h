#pragma once

class QWidget;

// Once the dialog is shown and has its final size, moves it to the centre of the
// work area of the screen nearest its owner (the dialog's own screen without one).
void centreInWorkAreaOnShow(QWidget& dialog, const QWidget* owner);
