/*
 * Keeps a separate label above the entry by placing it again after each move.
 */
#include "app/LabeledEdit.h"

#include "app/FormLabel.h"

#include <QPoint>

namespace {

constexpr int kLabelGap = 3;

} // namespace

LabeledEdit::LabeledEdit(const QString& labelText, QWidget* parent)
    : QLineEdit(parent), label_(new FormLabel(labelText, QPoint(), parent))
{
    placeLabel();
}

void LabeledEdit::moveEvent(QMoveEvent* event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::placeLabel()
{
    // Both widgets have the same parent at construction, so their coordinates compare directly: an
    // entry at y 100 with a label 23 high puts the label at y 74.
    label_->move(x(), y() - kLabelGap - label_->height());
}
