#pragma once

#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>

// The report's summary: a small text file the desktop program writes beside the report
// and uploads before it, and the report server reads to show outcomes and a 12-month
// series. It holds counts per team and professional only, never a citizen's data.
//
// The bytes: lines of fields joined by the report's field separator, each line
// followed by the report's line end, in the report's code page, so that the names read
// exactly as the report's. The first field of a line says what it is, and the lines
// come in this order:
//
//     quorvel-resumo;4                          the format and its version, first line
//     competencia;2018-03                       the report's month
//     mes;2017-04;armazem                       each month of the series, oldest first,
//                                               and where its counts come from:
//                                               "armazem" (the PEC's warehouse) or
//                                               "fichas" (the typed sheets)
//     unidade;TEAM;CNES;UNIT                    (2) the team's health unit: its CNES
//                                               (seven digits) and name, the unit most of
//                                               the team's visits of the month name (a
//                                               tie: the smaller CNES)
//     categoria;TEAM;PROFESSIONAL;CBO           (2) the professional's occupation (CBO
//                                               2002: six digits or capital letters, as
//                                               the SUS's own 2231F9) under which most of
//                                               their visits of the month were recorded
//                                               (a tie: the smaller code)
//     desfecho;TEAM;PROFESSIONAL;D;R;A;U        the report month's visits done, refused,
//                                               absent and of unknown outcome
//     identificadas;TEAM;PROFESSIONAL;N         the report month's visits with an
//                                               identified citizen
//     agrupamento;GROUPING;TEAM;PROFESSIONAL;CODE;N
//                                               (2) the report month's visits of a team
//                                               and professional whose GROUPING has CODE
//     cobertura;OBJECT;TEAM;MICRO-AREA;PROFESSIONAL;C1;...;C17
//                                               (3) the territory's coverage at the end
//                                               of the report's month, per team,
//                                               micro-area and agent: OBJECT
//                                               "domicilio" (households) or "pessoa"
//                                               (people), and its counts (below)
//     cobertura-meses;TEAM;MICRO-AREA;PROFESSIONAL;A1;...;A12;D1;...;D12
//                                               (4) of the households of a team,
//                                               micro-area and agent's "domicilio"
//                                               line, one line for each of them, in
//                                               their order: how many the visits of
//                                               each month of the series reached (A1
//                                               the oldest month, A12 the report's), by
//                                               visits of any outcome, then (D1 to
//                                               D12) by visits done
//     serie;2018-03;TEAM;PROFESSIONAL;N         a month's visits of a team and
//                                               professional, as that month's report
//                                               counts them
//     fim;N                                     the end: N lines came before it
//
// Version 3 has the same lines but those marked (4), version 2 neither those nor
// those marked (3), and version 1 none of those marked; a reader takes the four
// versions.
//
// The groupings, each as the PEC's own visit report groups a period's visits, and their
// codes, those of the PEC's data-exchange dictionary for the home-visit sheet (LEDI),
// numbers without leading zeros; an empty CODE counts the visits that record none:
//     turno          the shift: 1 morning, 2 afternoon, 3 night
//     imovel         the property type: 1 dwelling, 2 shop, 3 vacant lot, 4 strategic
//                    point, 5 school, 6 day-care centre, 7 shelter, 8 long-stay home for
//                    the elderly, 9 prison, 10 socio-educational unit, 11 police station,
//                    12 religious building, 13 indigenous health house, 99 other
//     faixa-etaria   the citizen's age on the visit's day, as the band's first year:
//                    0 (under 1), 1, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80 (and over)
//     sexo           the citizen's sex as its letter: M, F, I (not known)
//     compartilhada  1 a visit shared with another professional, 0 not shared
//     motivo         the motive: 1 registration or update, 29 periodic visit; active
//                    search: 2 appointment, 3 exam, 4 vaccine, 30 Bolsa Família
//                    conditions; follow-up: 5 pregnant woman, 6 puerperal woman, 7
//                    newborn, 8 child, 38 elderly person, 9 malnutrition, 10
//                    rehabilitation or disability, 11 hypertension, 12 diabetes, 13
//                    asthma, 14 COPD or emphysema, 15 cancer, 16 other chronic disease,
//                    17 leprosy, 18 tuberculosis, 32 respiratory symptoms, 33 smoker, 19
//                    home-bound or bedridden, 20 social vulnerability, 21 Bolsa Família
//                    conditions, 22 mental health, 23 alcohol, 24 other drugs; 25
//                    discharged from hospital; environmental and vector control: 26
//                    (the group alone), 34 educational action, 35 property with a focus,
//                    36 mechanical action, 37 focal treatment; 27 invitation to group
//                    activities, 31 guidance or prevention, 28 other
// Each grouping but motivo counts every visit of a team and professional once, so its
// lines add up to that team and professional's visits in the report's month; motivo
// counts a visit once for each motive it names, and once under the empty code when it
// names none. A code the dictionary does not have is written as the database holds it
// (trimmed), and a reader keeps it.
//
// The coverage: the registered households (the latest registration of each, of a
// dwelling, active and not refused) or people (the latest registration of each, not
// closed by death or a move) of a team, micro-area and agent (the professional of
// that registration), and of them, by the visits of the twelve months that name them:
//     C1             registered
//     C2 to C9       by visits of any outcome: reached in the report's month; in the
//                    last 3, 6 and 12 months (the month and the 2, 5 and 11 before
//                    it); last reached more than 30, 60 and 90 days before the month's
//                    last day; not reached in the twelve months
//     C10 to C17     the same by visits done
// MICRO-AREA is the micro-area's number without leading zeros, or empty for a
// registration outside any micro-area. The counts hold together (coverageHolds), and
// with each month's (coverageMonthsHold). The months' are those of the same
// registrations, the report month's, so that one month compares with another: a
// household registered in May that a visit reached in January counts in January.
//
// A fact the database does not hold has no line at all (never zeros): one
// "desfecho-indisponivel", "identificadas-indisponivel", "unidade-indisponivel",
// "categoria-indisponivel", "agrupamento-indisponivel;GROUPING" or
// "cobertura-indisponivel" line says so in their place. A team or professional whose name the report cannot hold whole (a field
// separator, a line break, NULL) has no line either, nor has a unit whose CNES or
// name, or a category whose CBO, is not of the shape above. Counts are decimal digits;
// months are yyyy-MM.
namespace SummaryFileLayout {

inline constexpr char formatKind[] = "quorvel-resumo";
inline constexpr char formatVersion[] = "4";
// The earlier versions, which readers still take: the third without the coverage's
// months, the second without the coverage, the first without units, categories and
// groupings either.
inline constexpr char thirdFormatVersion[] = "3";
inline constexpr char secondFormatVersion[] = "2";
inline constexpr char firstFormatVersion[] = "1";
inline constexpr char monthKind[] = "competencia";
inline constexpr char seriesMonthKind[] = "mes";
inline constexpr char outcomeKind[] = "desfecho";
inline constexpr char outcomeUnavailableKind[] = "desfecho-indisponivel";
inline constexpr char identifiedKind[] = "identificadas";
inline constexpr char identifiedUnavailableKind[] = "identificadas-indisponivel";
inline constexpr char unitKind[] = "unidade";
inline constexpr char unitUnavailableKind[] = "unidade-indisponivel";
inline constexpr char categoryKind[] = "categoria";
inline constexpr char categoryUnavailableKind[] = "categoria-indisponivel";
inline constexpr char groupingKind[] = "agrupamento";
inline constexpr char groupingUnavailableKind[] = "agrupamento-indisponivel";
inline constexpr char coverageKind[] = "cobertura";
inline constexpr char coverageUnavailableKind[] = "cobertura-indisponivel";
inline constexpr char coverageMonthsKind[] = "cobertura-meses";
inline constexpr char householdsObject[] = "domicilio";
inline constexpr char peopleObject[] = "pessoa";
inline constexpr char seriesKind[] = "serie";
inline constexpr char endKind[] = "fim";
inline constexpr char warehouseSource[] = "armazem";
inline constexpr char sheetsSource[] = "fichas";

// The groupings, in the order a writer writes them and a page lists them, and their
// names in the file.
enum class Grouping { Shift, Property, Age, Sex, Shared, Motive };
inline constexpr std::array<Grouping, 6> groupings{Grouping::Shift, Grouping::Property, Grouping::Age,
                                                   Grouping::Sex,   Grouping::Shared,   Grouping::Motive};
constexpr const char* nameOf(Grouping grouping)
{
    switch (grouping) {
    case Grouping::Shift:
        return "turno";
    case Grouping::Property:
        return "imovel";
    case Grouping::Age:
        return "faixa-etaria";
    case Grouping::Sex:
        return "sexo";
    case Grouping::Shared:
        return "compartilhada";
    case Grouping::Motive:
        return "motivo";
    }
    return "";
}

// The months of the series, the report's month the last of them.
inline constexpr int seriesMonths = 12;

// The shapes a unit's and a category's codes have, which a writer keeps to (a code of
// another shape gives no line) and a reader holds the file to: a CNES is seven digits;
// a CBO six digits or capital letters, as the codes the SUS adds to the
// classification (2231F9).
inline bool isHealthUnitCode(QStringView text)
{
    return text.size() == 7 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
inline bool isOccupationCode(QStringView text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
           });
}

// A coverage line's counts, in the file's order.
struct CoverageCounts {
    // Reached in the month, in 3, 6 and 12 months; last reached more than 30, 60 and
    // 90 days before the month's end; not reached in the twelve months.
    struct Reach {
        qint64 month = 0, months3 = 0, months6 = 0, months12 = 0;
        qint64 over30 = 0, over60 = 0, over90 = 0, none = 0;
    };
    qint64 registered = 0;
    Reach any;
    Reach done;
};
inline constexpr qsizetype coverageCountFields = 17;
// A coverage line's counts (of a CoverageCounts, const or not) in the file's order:
// C1 registered, C2 to C9 by any visit, C10 to C17 by visits done.
template <typename Counts>
constexpr auto fieldsOf(Counts& c)
{
    return std::array{&c.registered,
                      &c.any.month,  &c.any.months3,  &c.any.months6,  &c.any.months12,
                      &c.any.over30, &c.any.over60,   &c.any.over90,   &c.any.none,
                      &c.done.month, &c.done.months3, &c.done.months6, &c.done.months12,
                      &c.done.over30, &c.done.over60, &c.done.over90,  &c.done.none};
}

// The households of a coverage line that each month of the series reached, oldest
// first, by visits of any outcome and by visits done.
struct CoverageMonths {
    std::array<qint64, seriesMonths> any{};
    std::array<qint64, seriesMonths> done{};
};
inline constexpr qsizetype coverageMonthFields = 2 * seriesMonths;
// A months line's counts (of a CoverageMonths, const or not) in the file's order: A1
// to A12 by any visit, then D1 to D12 by visits done.
template <typename Months>
constexpr auto monthFieldsOf(Months& m)
{
    std::array<decltype(&m.any[0]), coverageMonthFields> fields{};
    for (std::size_t i = 0; i < m.any.size(); ++i) {
        fields[i] = &m.any[i];
        fields[m.any.size() + i] = &m.done[i];
    }
    return fields;
}

// A micro-area as a coverage line writes it: digits without a leading zero ("0"
// alone is one), or empty for none.
inline bool isMicroAreaCode(QStringView text)
{
    return text.isEmpty()
        || (std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })
            && (text.size() == 1 || text.front() != u'0'));
}

// True when the counts can be those of one set of registrations: each period's reach
// within the next's, the twelve months' reach and those not reached making up the
// registered, the days' thresholds within each other and apart from the month's
// reach, and a visit done being a visit.
inline bool coverageHolds(const CoverageCounts& c)
{
    const auto holds = [&c](const CoverageCounts::Reach& r) {
        return r.month >= 0 && r.month <= r.months3 && r.months3 <= r.months6 && r.months6 <= r.months12
            && r.months12 + r.none == c.registered && r.over90 >= 0 && r.over90 <= r.over60
            && r.over60 <= r.over30 && r.month + r.over30 <= r.months12;
    };
    const CoverageCounts::Reach& a = c.any;
    const CoverageCounts::Reach& d = c.done;
    return holds(a) && holds(d) && d.month <= a.month && d.months3 <= a.months3 && d.months6 <= a.months6
        && d.months12 <= a.months12;
}

// True when months can be those of the households of counts: no month reaching more
// than are registered, nor more than the 3, 6 and 12 months it lies in; a visit done
// being a visit; and the report's month the same as counts'.
inline bool coverageMonthsHold(const CoverageCounts& counts, const CoverageMonths& months)
{
    for (std::size_t i = 0; i < months.any.size(); ++i) {
        const std::size_t fromEnd = months.any.size() - i;
        const auto within = [fromEnd](qint64 value, const CoverageCounts::Reach& r) {
            return value >= 0 && value <= r.months12 && (fromEnd > 6 || value <= r.months6)
                && (fromEnd > 3 || value <= r.months3);
        };
        if (!within(months.any[i], counts.any) || !within(months.done[i], counts.done)
            || months.done[i] > months.any[i])
            return false;
    }
    return months.any.back() == counts.any.month && months.done.back() == counts.done.month;
}

// Bounds a reader holds a summary to, and a writer keeps within: a line of two names
// of the database's 500 characters at most, in UTF-8, and its counts; a file of a
// large municipality's 12 months.
inline constexpr qsizetype maxLineBytes = 4096;
inline constexpr qsizetype maxFileBytes = 16 * 1024 * 1024;

} // namespace SummaryFileLayout
