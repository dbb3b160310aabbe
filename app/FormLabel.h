#pragma once

#include <QLabel>

class QPoint;

// A label of the main window that sizes itself to its text like an auto-sized
// Windows label: its top-left corner stays where it was put, its width is the text's
// advance width and its height the line height Windows gives the window's font, with
// the text on the baseline Windows would draw it on. Plain text, no focus, no
// mnemonic. Emits clicked() when the left button is pressed and released on it.
class FormLabel : public QLabel {
    Q_OBJECT

public:
    FormLabel(const QString& text, const QPoint& topLeft, QWidget* parent);

    // Replaces the text and resizes the label to it.
    void setCaption(const QString& text);

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitToText();

    bool pressed_ = false;
};
