#pragma once

#include <QString>
#include <QStringView>

// The characters of a name from an uploaded file that no reader gets as they are: C0
// controls other than tab, line feed and carriage return, C1 controls, U+FFFE and
// U+FFFF (which neither HTML nor XML allows), and the bidirectional embeddings,
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069), which would turn the
// text after the name around. The page and the spreadsheet both show each as U+FFFD,
// visible as "�". The marks U+200E and U+200F stay: they change no text beside them.
namespace ShownText {

bool isReplaced(char16_t c);

// text with each of those characters replaced.
QString replaced(QStringView text);

} // namespace ShownText
