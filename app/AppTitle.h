#pragma once

class QString;

// The application title from the program file's path: the file name cut at its
// first full stop, every character after the first in lower case.
QString applicationTitle(const QString& programPath);
