#pragma once

#include "app/ErrorBoxDisplay.h"
#include "app/MessageBoxDisplay.h"

#include <QString>

// Which of the program's two displays a case is about.
enum class DisplayKind { Message, Error };

// Shows `text` in that display, titled `title`; returns once it was dismissed.
inline void showIn(DisplayKind kind, const QString& title, const QString& text)
{
    switch (kind) {
    case DisplayKind::Message:
        MessageBoxDisplay(title).showMessage(text);
        return;
    case DisplayKind::Error:
        ErrorBoxDisplay(title).showError(text);
        return;
    }
}
