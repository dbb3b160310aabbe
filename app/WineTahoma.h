#pragma once

// Tahoma for the form where the system has none, one file per platform
// (WineTahoma_posix.cpp, WineTahoma_win.cpp). On POSIX systems, the regular and bold
// faces of Wine's copy (Debian's fonts-wine, /usr/share/wine/fonts/) are registered with
// the application, those of them that are there, once per process; fontconfig's own
// Tahoma, where installed, is found as well. Windows has Tahoma: nothing is done.
void registerWineTahoma();
