#pragma once

class QString;

// Shows a command's own message to the user and returns when it was dismissed.
class MessageDisplay {
public:
    virtual ~MessageDisplay() = default;
    virtual void showMessage(const QString& text) = 0;
};
