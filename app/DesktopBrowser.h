#pragma once

#include "report/publish/Browser.h"

// Opens addresses with the desktop's default browser (the shell's "open" on Windows).
class DesktopBrowser : public Browser {
public:
    void open(const QString& address) override;
};
