#pragma once

#include <QString>

class HtmlWriter;
class MonthTally;

// On the summary sheet, what else the page can be filtered by, as the PEC's report
// offers: "Filtrar por unidade", the health units of the teams shown (CNES and name),
// and "Filtrar por categoria", the categories of the professionals shown, each a plain
// link to this page narrowed to it as ReportFilter combines them, the one shown
// marked as current. Nothing on a page that does not know the report's name, nor for
// a fact the summary does not hold.
class FilterLinksWriter {
public:
    static void write(HtmlWriter& page, const MonthTally& tally);

    // A unit as the page names it: "UBS CENTRO (CNES 2345678)".
    static QString unitName(const QString& cnes, const QString& name);
};
