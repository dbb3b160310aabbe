#pragma once

#include <QPushButton>

// A push button of the main window that, like a Windows button, is clicked by Enter
// (Return or the keypad's Enter) as well as by Space while it has the focus. It is
// never a default button, so Enter elsewhere does not reach it.
class FormButton : public QPushButton {
    Q_OBJECT

public:
    FormButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
