#pragma once

#include <QDate>
#include <QtGlobal>

// The report's competence: the month and year parsed from the selectors, once. The
// report's statements take them as they are (nothing checks the range: month 13 simply
// selects no visits); the summary's take the days of a calendar month.
class Competence {
public:
    Competence(qint32 month, qint32 year) : month_(month), year_(year) {}

    qint32 month() const { return month_; }
    qint32 year() const { return year_; }

    // A month from 1 to 12 of a year the calendar holds: only such a month has days,
    // and so a summary.
    bool isCalendarMonth() const { return firstDay().isValid(); }

    // For a calendar month: its first day, the first day after it, and the first day of
    // the series of `months` months that ends with it. Invalid dates otherwise.
    QDate firstDay() const { return QDate(year_, month_, 1); }
    QDate nextMonth() const { return firstDay().addMonths(1); }
    QDate seriesStart(int months) const { return firstDay().addMonths(1 - months); }

private:
    qint32 month_;
    qint32 year_;
};
