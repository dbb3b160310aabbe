#pragma once

// The bytes of the report file that the desktop program writes and the report server
// reads: one line per visit count, four fields joined by the separator, every line
// followed by the line end. The date field is in the writer's short date format; the
// server tries the Brazilian short date first, the form a Brazilian Windows writes.
namespace ReportFileLayout {

inline constexpr char16_t fieldSeparator = u';';
inline constexpr char lineEnd[] = "\r\n";
inline constexpr char16_t brazilianShortDate[] = u"dd/MM/yyyy";

} // namespace ReportFileLayout
