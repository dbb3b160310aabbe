#pragma once

#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <array>

// The report's summary: a small text file the desktop program writes beside the report
// and uploads before it, and the report server reads to show outcomes and a 12-month
// series. It holds counts per team and professional only, never a citizen's data.
//
// The bytes: lines of fields joined by the report's field separator, each line
// followed by the report's line end, in the report's code page, so that the names read
// exactly as the report's. The first field of a line says what it is, and the lines
// come in this order:
//
//     quorvel-resumo;2                          the format and its version, first line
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
//     serie;2018-03;TEAM;PROFESSIONAL;N         a month's visits of a team and
//                                               professional, as that month's report
//                                               counts them
//     fim;N                                     the end: N lines came before it
//
// Version 1 has the same lines but those marked (2); a reader takes both versions.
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
// A fact the database does not hold has no line at all (never zeros): one
// "desfecho-indisponivel", "identificadas-indisponivel", "unidade-indisponivel",
// "categoria-indisponivel" or "agrupamento-indisponivel;GROUPING" line says so in
// their place. A team or professional whose name the report cannot hold whole (a field
// separator, a line break, NULL) has no line either, nor has a unit whose CNES or
// name, or a category whose CBO, is not of the shape above. Counts are decimal digits;
// months are yyyy-MM.
namespace SummaryFileLayout {

inline constexpr char formatKind[] = "quorvel-resumo";
inline constexpr char formatVersion[] = "2";
// The first version, without units, categories and groupings, which readers still take.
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

// Bounds a reader holds a summary to, and a writer keeps within: a line of two names
// of the database's 500 characters at most, in UTF-8, and its counts; a file of a
// large municipality's 12 months.
inline constexpr qsizetype maxLineBytes = 4096;
inline constexpr qsizetype maxFileBytes = 16 * 1024 * 1024;

} // namespace SummaryFileLayout
