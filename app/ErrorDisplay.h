#pragma once

class QString;

// Shows the text of a failure that left an event handler (already prepared by
// errorDisplayText) and returns when it was dismissed.
class ErrorDisplay {
public:
    virtual ~ErrorDisplay() = default;
    virtual void showError(const QString& text) = 0;
};
