#pragma once

#include "server/VisitReport.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// Reads an uploaded report file into a VisitReport.
//
// - Encoding: UTF-8 when the whole file is valid UTF-8, otherwise windows-1252.
// - Lines end in LF or CR LF; a last line without a line end is read; an empty file is
//   a report with no visits.
// - A line is date;team;professional;count. The date as dd/MM/yyyy, yyyy-MM-dd or
//   d/M/yyyy; the count a whole number from 0 to maxVisitsPerLine in decimal digits.
// - Lines with the same team, professional and date are summed into one count, in the
//   order of their first line.
// - Every other line (empty, more or fewer than four fields, a date or a count that
//   does not read) is set aside with its number, text and reason and counts nowhere:
//   a name holding ";" gives more than four fields, and which ";" belongs to the name
//   would be a guess.
//
// A file the desktop program wrote has few lines to set aside, if any. One with more
// than maxSetAsideLines is taken for something else (another date format, a file
// uploaded by mistake) and not read on: nullopt. This also bounds the report of a
// large file of garbage to what the page can show.
//
// The caller bounds the size of bytes; reading is linear in it.
class ReportFileReader {
public:
    static constexpr qsizetype maxSetAsideLines = 1000;

    // A count above this is set aside: no professional makes a billion visits in a
    // day, and the bound keeps every sum of a file far from overflowing.
    static constexpr qint64 maxVisitsPerLine = 1'000'000'000;

    static std::optional<VisitReport> read(QByteArrayView bytes, const QDateTime& received);

    // A count as uploaded files write it: decimal digits only (leading zeros allowed),
    // at most maxVisitsPerLine; nullopt otherwise.
    static std::optional<qint64> readCount(QStringView text);

    // The text of an uploaded file: UTF-8 when the whole file is valid UTF-8, otherwise
    // windows-1252, the report's code page on Brazilian Windows.
    static QString decode(QByteArrayView bytes);
};
