#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// March 2018 of a made-up municipality, as a Windows installation uploads it: the report
// (windows-1252, CR LF, dd/MM/yyyy) in the query's order, and the summary that matches
// it (the layout's current version), with units (two teams to a unit), categories
// (professionals of each), outcomes, identified citizens, every grouping, each
// professional's territory coverage and a 12-month series for every professional.
// Each team has five professionals, each visiting on about 79% of the days; 400 teams
// give the large municipality's month of about 49,000 lines.
struct SyntheticMonth {
    QByteArray report;
    QByteArray summary;
    qsizetype lines = 0;

    // unavailableGroupings: the layout's names of the groupings (and "cobertura", the
    // coverage) the summary says the database does not hold.
    static SyntheticMonth make(int teams, const QStringList& unavailableGroupings = {});

    // The names of a team and of a professional (both counted from 0; team t has
    // professionals 5t to 5t + 4) as the report writes them.
    static QString teamName(int team);
    static QString professionalName(int professional);
};
