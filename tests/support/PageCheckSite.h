#pragma once

#include "support/ReportServerProcess.h"

#include <QString>
#include <QStringList>

// The real report server holding the pages that the outside checkers look at: months
// of a made-up municipality with their summaries (one team, three teams and, when
// asked, the most teams a page shows whole and the large municipality's 400), each with
// every grouping, the indicators' motives and the territory's coverage, a month whose
// database lacks some groupings and the registrations, a month uploaded without one, a
// month whose last months the PEC had not yet processed, a month of two units with a
// professional of each category, pages narrowed to a team, to a professional, to a
// unit, to a category and to a category in a team, a team's page of a 3-month series,
// and the server's own pages (home, not found, a file that is no report).
class PageCheckSite {
public:
    // Raises std::runtime_error when the server does not come up.
    explicit PageCheckSite(bool largeMonth);

    // The pages' addresses, on 127.0.0.1.
    const QStringList& addresses() const noexcept { return addresses_; }
    // Those of them that show a month with the summary it was uploaded with: each must
    // answer it, or the checkers would look at a page without the sections they are
    // there to check.
    const QStringList& monthPages() const noexcept { return monthPages_; }

    // The folder whose node_modules holds the checkers (tests/server/page-checkers'
    // package.json installed), from QUORVEL_PAGE_CHECKERS; empty when it is not set.
    static QString checkersFolder();
    // tests/server/page-checkers/check-pages.cjs
    static QString checkScript();

private:
    ReportServerProcess server_;
    QStringList addresses_;
    QStringList monthPages_;
};
