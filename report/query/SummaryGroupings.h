#pragma once

#include "report/query/VisitSummary.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <tuple>
#include <utility>

// Turns the rows of a groupings statement (summary_groupings_*.sql) into a summary's
// units, categories and grouping counts. The statements hand over codes as the
// database holds them; here, in one place, they become the file's codes and each
// team's unit and each professional's category is chosen.
class SummaryGroupings {
public:
    // The statements' name for the rows that count visits per health unit (code: the
    // CNES, unitName its name) and per occupation (code: the CBO); every other row's
    // kind is a grouping's file name (SummaryFileLayout::nameOf).
    static constexpr char unitRows[] = "unidade";
    static constexpr char categoryRows[] = "categoria";

    // Adds one row. Codes that read the same once made the file's (groupingCode,
    // identifierCode) are summed. Raises Failure for a kind of row it does not know.
    void add(const QString& kind, const VisitSummary::Name& team, const VisitSummary::Name& professional,
             const QString& code, const VisitSummary::Name& unitName, qint64 visits);

    // Sets the summary's units, categories and groupings from the rows added: each
    // team's unit and each professional's category the code with most visits (a tie:
    // the smaller code, codeLess); visits recording no unit or occupation, or one of
    // another shape than the file's (SummaryFileLayout::isHealthUnitCode,
    // isOccupationCode), name none.
    void fill(VisitSummary& summary) const;

    // A grouping's code as the file writes it: trimmed, "-" as none (empty), a number
    // without its leading zeros ("01" is "1", "00" is "0"); any other text as it is.
    static QString groupingCode(const QString& raw);
    // A CNES or CBO as the file writes it: trimmed, "-" as none; its zeros are part of
    // the code.
    static QString identifierCode(const QString& raw);

    // The order of codes: a shorter code first, so that numbers read in their order
    // ("2" before "10"), then by their characters.
    struct CodeLess {
        bool operator()(const QString& a, const QString& b) const
        {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };

private:
    using Name = VisitSummary::Name;
    using CodeCounts = std::map<QString, qint64, CodeLess>;

    std::map<std::tuple<VisitSummary::Grouping, Name, Name>, CodeCounts> groupings_;
    std::map<Name, CodeCounts> unitVisits_;
    std::map<QString, Name> unitNames_;
    std::map<std::pair<Name, Name>, CodeCounts> categoryVisits_;
};
