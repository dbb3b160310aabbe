#include "app/FormLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPoint>

#include <algorithm>

namespace {

// Tahoma's line height at 19 px as Windows measures it (its win ascent and descent).
// FreeType honours the font's shorter typographic metrics instead, so the label keeps
// Windows' height and sets its text at the bottom, which puts it on Windows' baseline.
constexpr int kWindowsLineHeight = 23;

} // namespace

FormLabel::FormLabel(const QString& text, const QPoint& topLeft, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    setFocusPolicy(Qt::NoFocus);
    setMargin(0);
    setIndent(0);
    move(topLeft);
    setCaption(text);
}

void FormLabel::setCaption(const QString& text)
{
    setText(text);
    fitToText();
}

void FormLabel::fitToText()
{
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text()), std::max(kWindowsLineHeight, metrics.height()));
}

void FormLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToText();
}

void FormLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void FormLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
