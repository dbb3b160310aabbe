#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>

#include <optional>

// The server's text form of the dates the report's and the summary's statements
// return, in the ISO date style, PostgreSQL's default: read by hand, as this runs for
// every row of the report. Each field has its fixed number of ASCII digits, and a
// value Qt would not take as a date or a time of day (a 30th of February, 24:00:00, a
// leap second, the year 0) is refused.
//
// Not handled, and refused: the other date styles, years of five digits, dates before
// Christ (" BC"), and "infinity". What follows a timestamp's seconds (fractions, an
// offset) is passed over: the statements' timestamps are without time zone.
class IsoDateText {
public:
    // "YYYY-MM-DD" as its midnight, or "YYYY-MM-DD HH:MM:SS" and anything after it, as a
    // date-time in UTC, so that no local clock change can move the date; nullopt for
    // any other text.
    static std::optional<QDateTime> dateTime(QByteArrayView text);
    // "YYYY-MM" as its first day; nullopt for any other text.
    static std::optional<QDate> month(QByteArrayView text);
};
