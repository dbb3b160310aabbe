#pragma once

#include <QtGlobal>

// The report's summary: a small text file the desktop program writes beside the report
// and uploads before it, and the report server reads to show outcomes and a 12-month
// series. It holds counts per team and professional only, never a citizen's data.
//
// The bytes: lines of fields joined by the report's field separator, each line
// followed by the report's line end, in the report's code page, so that the names read
// exactly as the report's. The first field of a line says what it is:
//
//     quorvel-resumo;1                          the format and its version, first line
//     competencia;2018-03                       the report's month
//     mes;2017-04;armazem                       each month of the series, oldest first,
//                                               and where its counts come from:
//                                               "armazem" (the PEC's warehouse) or
//                                               "fichas" (the typed sheets)
//     desfecho;TEAM;PROFESSIONAL;D;R;A;U        the report month's visits done, refused,
//                                               absent and of unknown outcome
//     identificadas;TEAM;PROFESSIONAL;N         the report month's visits with an
//                                               identified citizen
//     serie;2018-03;TEAM;PROFESSIONAL;N         a month's visits of a team and
//                                               professional, as that month's report
//                                               counts them
//     fim;N                                     the end: N lines came before it
//
// A fact the database does not hold has no line at all (no "desfecho" or
// "identificadas" lines, never zeros): one "desfecho-indisponivel" or
// "identificadas-indisponivel" line says so in their place. A team or professional whose name the report cannot
// hold whole (a field separator, a line break, NULL) has no line either. Counts are
// decimal digits; months are yyyy-MM.
namespace SummaryFileLayout {

inline constexpr char formatKind[] = "quorvel-resumo";
inline constexpr char formatVersion[] = "1";
inline constexpr char monthKind[] = "competencia";
inline constexpr char seriesMonthKind[] = "mes";
inline constexpr char outcomeKind[] = "desfecho";
inline constexpr char outcomeUnavailableKind[] = "desfecho-indisponivel";
inline constexpr char identifiedKind[] = "identificadas";
inline constexpr char identifiedUnavailableKind[] = "identificadas-indisponivel";
inline constexpr char seriesKind[] = "serie";
inline constexpr char endKind[] = "fim";
inline constexpr char warehouseSource[] = "armazem";
inline constexpr char sheetsSource[] = "fichas";

// The months of the series, the report's month the last of them.
inline constexpr int seriesMonths = 12;

// Bounds a reader holds a summary to, and a writer keeps within: a line of two names
// of the database's 500 characters at most, in UTF-8, and its counts; a file of a
// large municipality's 12 months.
inline constexpr qsizetype maxLineBytes = 4096;
inline constexpr qsizetype maxFileBytes = 16 * 1024 * 1024;

} // namespace SummaryFileLayout
