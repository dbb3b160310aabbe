#pragma once

#include <QMessageBox>

// A modal message box with one "OK" button that is both the default and the escape
// button, plain text cut and cleaned by boxText, and the given icon. When shown it is centred in the work area
// of the monitor nearest its owner (its own monitor when it has none), before it
// appears on the screen.
class CentredMessageBox : public QMessageBox {
    Q_OBJECT

public:
    CentredMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                      QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
};
