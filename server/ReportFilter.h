#pragma once

#include <QString>

#include <optional>

class QUrlQuery;
struct ReportSummary;
struct VisitReport;

// A report's page or spreadsheet narrowed to one team, or to one professional of one
// team, as the address asks (ReportAddress::teamKey and professionalKey, by the names
// the report's lines give).
struct ReportFilter {
    std::optional<QString> team;
    std::optional<QString> professional;

    bool narrowed() const { return team.has_value(); }

    // The filter a query asks for; nullopt when a key is given twice, or a professional
    // without a team.
    static std::optional<ReportFilter> fromQuery(const QUrlQuery& query);

    // Keeps the counts of the team (and professional) only. Lines set aside name no
    // team a filter could trust, so a narrowed report has none.
    void apply(VisitReport& report) const;
    // Keeps the lines of the team (and professional) only.
    void apply(ReportSummary& summary) const;

private:
    bool keeps(const QString& teamName, const QString& professionalName) const;
};
