#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <vector>

// What the report server read from one uploaded report file: the report page, the
// spreadsheet export and the reader all speak of a report in these terms.

// The visits of one professional of one team on one day: every line of the file with
// the same team, professional and date, summed.
struct VisitCount {
    QString team;
    QString professional;
    QDate date;
    qint64 visits = 0;
};

// A line of the file that was not taken into the totals. It is shown apart, with its
// number and text, so that nothing is guessed silently.
struct SetAsideLine {
    qint64 lineNumber = 0; // the first line of the file is 1
    QString text;          // as decoded, without its line end
    QString reason;        // why it was set aside, in Portuguese, for the page
};

struct VisitReport {
    // Summed counts in the order of their first line in the file; the teams' order on
    // the page is the order of their first line too. The totals are these alone:
    // set-aside lines never count.
    std::vector<VisitCount> counts;
    std::vector<SetAsideLine> setAside;
    // When the file was received on the server (its modification time), in UTC.
    QDateTime received;
};
