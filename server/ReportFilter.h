#pragma once

#include "common/ReportAddress.h"
#include "common/SummaryFileLayout.h"
#include "server/ProfessionalCategory.h"

#include <QString>

#include <array>
#include <optional>

class QUrlQuery;
struct ReportSummary;
struct VisitReport;

// A report's page or spreadsheet narrowed as the address asks (ReportAddress's keys),
// in the combinations the PEC's own visit report allows: to one team, or to one
// professional of one team, by the names the report's lines give; to the teams of one
// health unit, by its CNES; to the professionals of one category; a unit with a team
// of it, a category with a unit or a team, never a category with a professional (the
// professional has one already). And the months the page's series shows.
//
// The unit of a team and the category of a professional are the summary's facts
// (SummaryFileLayout.h, version 2), so a filter by either is answered only with a
// summary that holds them, and keeps no one the summary does not place.
struct ReportFilter {
    std::optional<QString> team;
    std::optional<QString> professional;
    std::optional<QString> unit; // a CNES
    std::optional<ProfessionalCategory::Kind> category;
    int months = SummaryFileLayout::seriesMonths;

    // The series' lengths an address may ask for, the default last.
    static constexpr std::array<int, 3> monthChoices{3, 6, SummaryFileLayout::seriesMonths};

    // Whether the report's counts are narrowed; the series' months are not a narrowing.
    bool narrowed() const { return team || unit || category; }
    // Whether who is kept is the summary's to say.
    bool needsSummary() const { return unit || category; }

    // The filter a query asks for; nullopt when a key is given twice, a professional
    // without a team, a category with a professional, a category whose code is none of
    // ProfessionalCategory's, or months that are none of monthChoices (in decimal, as
    // an address writes them).
    static std::optional<ReportFilter> fromQuery(const QUrlQuery& query);

    // Whether summary (null: none) can say whom the filter keeps: always without a unit
    // or category; otherwise the summary holds the units (or categories) and names the
    // unit (or some professional of the category).
    bool answerable(const ReportSummary* summary) const;

    // Keeps the counts of those the filter keeps, asking summary (null: none) for units
    // and categories; a filter that is not answerable by it keeps nothing. Lines set
    // aside name no team a filter could trust, so a narrowed report has none.
    void apply(VisitReport& report, const ReportSummary* summary = nullptr) const;
    // Keeps the summary's facts of those the filter keeps, by the summary's own units
    // and categories: the lines of each professional kept (the coverage of each agent
    // kept), and the units of the teams kept.
    void apply(ReportSummary& summary) const;

    // The filters a page links: to a team (of this unit, of this category), to a
    // professional of a team (the category left, as a professional has one), to a
    // unit (every team of it), to a category (of every professional, within this team
    // or unit), to another length of the series; and each key left out again (a team
    // with its professional). Each keeps the rest, the series' months too.
    ReportFilter withTeam(const QString& teamName) const;
    ReportFilter withProfessional(const QString& teamName, const QString& professionalName) const;
    ReportFilter withUnit(const QString& cnes) const;
    ReportFilter withCategory(ProfessionalCategory::Kind kind) const;
    ReportFilter withMonths(int count) const;
    ReportFilter withoutTeam() const;
    ReportFilter withoutProfessional() const;
    ReportFilter withoutUnit() const;
    ReportFilter withoutCategory() const;

    // The address's keys of this filter; the series' default months are left out.
    ReportAddress::Narrowing keys() const;
    // The relative addresses of the page and of the spreadsheet of the report called
    // name, narrowed by this filter.
    QString pageAddress(QStringView name) const;
    QString spreadsheetAddress(QStringView name) const;

private:
    // The one decision of who is kept, asking summary (null: none) for a team's unit
    // and a professional's category.
    bool keepsTeam(const QString& teamName, const ReportSummary* summary) const;
    bool keeps(const QString& teamName, const QString& professionalName, const ReportSummary* summary) const;
};
