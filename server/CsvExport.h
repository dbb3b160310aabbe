#pragma once

#include "server/VisitReport.h"

#include <QByteArray>

// The report's counts for spreadsheets, as a Brazilian spreadsheet opens a file as it
// is: UTF-8 with a byte-order mark, ";" between fields, CR LF after every line, a
// heading line, then one line per team, professional and date (dd/MM/yyyy) in the
// report's order. Set-aside lines are left out, as from the totals.
//
// A field holding ";", a double quote or a line break is quoted, doubling its quotes.
// A name whose first character other than blanks is "=", "+", "-", "@" or their
// full-width forms, or that starts with a tab or a carriage return, gets a leading "'"
// so that no spreadsheet takes it for a formula. The characters ShownText replaces
// are replaced here as on the page.
QByteArray csvExport(const VisitReport& report);
