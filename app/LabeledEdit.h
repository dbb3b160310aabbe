#pragma once

#include <QLineEdit>

class FormLabel;

// A single-line entry with its own label, which stands above it, left-aligned with
// it, 3 px above its top edge, and moves with it.
class LabeledEdit : public QLineEdit {
    Q_OBJECT

public:
    LabeledEdit(const QString& labelText, QWidget* parent);

    FormLabel* editLabel() const { return label_; }

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    void placeLabel();

    FormLabel* label_;
};
