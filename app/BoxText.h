#pragma once

#include <QString>

// What a message box shows of a text of any size and origin (a server's reply can
// be anything): at most boxTextLines lines and boxTextCharacters characters, cut with
// "…"; control characters other than line feed and tab, and the invisible marks that
// reorder text (bidirectional embeddings, overrides and isolates), replaced by U+FFFD
// so nothing in the text can hide or disguise the rest. CR LF counts as a line break.
// Reads no more of the text than it shows.
inline constexpr int boxTextLines = 20;
inline constexpr int boxTextCharacters = 2000;

QString boxText(const QString& text);
