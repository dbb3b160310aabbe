#pragma once

#include "app/ErrorDisplay.h"

#include <QString>

// The default error display: releases the mouse capture, then shows the text with
// the error icon, the application title as caption and one "OK" button, modal,
// centred in the work area of the monitor nearest its owner.
class ErrorBoxDisplay : public ErrorDisplay {
public:
    explicit ErrorBoxDisplay(QString title);
    void showError(const QString& text) override;

private:
    QString title_;
};
