#pragma once

class QFont;

// The main window's font: Tahoma with a character height (the font's em, internal
// leading excluded) of 19 px at 96 DPI, regular. Where Tahoma is not installed for
// fontconfig, Wine's copy (Debian's fonts-wine) is registered with the application;
// without either, DejaVu Sans (Verdana's wider relative) stands in.
QFont formFont();
