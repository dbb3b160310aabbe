#pragma once

#include <QtGlobal>

class QString;

// Parses the whole-number text of the month, year and port entries: leading blanks,
// an optional sign, then decimal digits or "$", "x", "X", "0x", "0X" and at most
// eight significant hexadecimal digits read as a 32-bit pattern.
// Returns the value; raises Failure "'<text>' is not a valid integer value".
qint32 parseWholeNumber(const QString& text);
