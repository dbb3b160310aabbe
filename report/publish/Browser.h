#pragma once

class QString;

// Asks the user's default browser to open an address, without waiting and without
// reporting whether it worked.
class Browser {
public:
    virtual ~Browser() = default;
    virtual void open(const QString& address) = 0;
};
