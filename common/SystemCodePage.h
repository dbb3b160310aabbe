#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Text through the system's own code pages, for what Qt's converters do not know: Qt
// built without ICU (as for Windows) converts UTF-8 and Latin-1 only. One file per
// kind of system: on Windows, WideCharToMultiByte and MultiByteToWideChar; elsewhere
// Qt's converters know every code page, and none is used (every number here is 0).
namespace SystemCodePage {

// The name of the system's ANSI code page: on Windows "windows-<n>" from GetACP;
// elsewhere the character set of the locale the environment selects (LC_ALL,
// LC_CTYPE, LANG), such as "UTF-8" or "ISO-8859-1", and "UTF-8" when the
// environment names no usable locale or a character set no converter knows.
QString ansiName();

// number when the system converts that code page, 0 otherwise.
unsigned usable(unsigned number);

// The code page a name stands for ("windows-1252", "cp850", "ibm866", "ISO-8859-15"),
// when the system converts it; 0 for UTF-8, which Qt converts, and for any other.
unsigned named(const QString& name);

// Appends text in codePage (not 0) to out; a character the code page cannot hold
// becomes "?", never a look-alike ("L" for "Ł").
void append(QByteArray& out, unsigned codePage, QStringView text);

// The text of bytes in codePage (not 0); a byte sequence the code page does not
// define becomes U+FFFD, as Qt's decoders make it.
QString decode(unsigned codePage, const char* bytes, qsizetype length);

} // namespace SystemCodePage
