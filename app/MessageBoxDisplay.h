#pragma once

#include "report/MessageDisplay.h"

#include <QString>

// The message display: the application title as caption, the text unchanged, no
// icon, one "OK" button that Enter, Space, Escape and the close box all dismiss.
// Modal, centred in the work area of the monitor nearest its owner.
class MessageBoxDisplay : public MessageDisplay {
public:
    explicit MessageBoxDisplay(QString title);
    void showMessage(const QString& text) override;

private:
    QString title_;
};
