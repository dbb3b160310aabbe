#pragma once

#include <QStringView>

// Whether text is a report's remote name as the desktop program makes it: 36
// characters, groups of 8, 4, 4, 4 and 12 hexadecimal digits (either case) joined by
// "-". Such a name holds no separator, dot, percent sign or NUL, so it can only name a
// file directly inside the reports' folder; nothing else may reach the file system.
bool isReportName(QStringView text);
