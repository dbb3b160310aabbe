#pragma once

#include "app/ErrorDisplay.h"
#include "report/MessageDisplay.h"
#include "report/publish/Browser.h"

#include <QString>
#include <QStringList>

#include <functional>

// Test doubles that remember what the program would have shown or opened.
class RecordingMessages : public MessageDisplay {
public:
    void showMessage(const QString& text) override
    {
        shown.append(text);
        if (whileShown)
            whileShown();
    }
    QStringList shown;
    // What the test looks at while a message is up, before the user's OK.
    std::function<void()> whileShown;
};

class RecordingErrors : public ErrorDisplay {
public:
    void showError(const QString& text) override { shown.append(text); }
    QStringList shown;
};

class RecordingBrowser : public Browser {
public:
    void open(const QString& address) override { opened.append(address); }
    QStringList opened;
};
