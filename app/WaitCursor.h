#pragma once

// The wait cursor over the program's windows while a command works, as desktop programs
// show it during long work: from construction to destruction, so it goes whichever way
// the command ends. Commands do not nest; a box shown meanwhile lifts it (Lifted).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // For as long as it lives, the ordinary cursor while a WaitCursor is up, so that a
    // box waiting for the user does not look busy; nothing otherwise.
    class Lifted {
    public:
        Lifted();
        ~Lifted();
        Lifted(const Lifted&) = delete;
        Lifted& operator=(const Lifted&) = delete;

    private:
        bool lifted_ = false;
    };
};
