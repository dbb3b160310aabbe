#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What the desktop program and the report server agree on, beside the file's layout
// (ReportFileLayout.h): where an upload lands, what it is called, and at which address
// the server shows it.
namespace ReportAddress {

// The folder the program uploads into, relative to the FTP user's home, and that the
// server reads under its --root.
inline constexpr char16_t uploadFolder[] = u"httpdocs/quorvel";

// The server's address of a report's page and of its spreadsheet, each followed by
// "?" nameKey "=" and the report's name.
inline constexpr char16_t pagePath[] = u"/quorvel";
inline constexpr char16_t spreadsheetPath[] = u"/quorvel/csv";
inline constexpr char16_t nameKey[] = u"f";

// The address of the page of the report called name on the site at siteBaseUrl (no
// trailing "/").
QString pageAddress(QStringView siteBaseUrl, QStringView name);

// The keys that narrow a report's page and spreadsheet to one team, and within it to
// one professional, by their names as the report's lines give them; to the teams of
// one health unit, by its CNES; to the professionals of one category, by its code
// (the server states the codes, ProfessionalCategory.h); and the months of the page's
// series (3, 6 or 12).
inline constexpr char16_t teamKey[] = u"equipe";
inline constexpr char16_t professionalKey[] = u"profissional";
inline constexpr char16_t unitKey[] = u"unidade";
inline constexpr char16_t categoryKey[] = u"categoria";
inline constexpr char16_t monthsKey[] = u"meses";

// The values of those keys an address carries; an absent one is left out of it.
// Which combinations make sense is the server's to say: an address carries what it
// is given, each value percent-encoded.
struct Narrowing {
    std::optional<QString> team;
    std::optional<QString> professional;
    std::optional<QString> unit;
    std::optional<QString> category;
    std::optional<int> months;
};

// The address of the spreadsheet of the report called name, relative to its page's
// address, so that the link still works behind a proxy that adds a prefix; narrowed to
// team and professional when they are given.
QString spreadsheetAddressFromPage(QStringView name, const std::optional<QString>& team = std::nullopt,
                                   const std::optional<QString>& professional = std::nullopt);
QString spreadsheetAddressFromPage(QStringView name, const Narrowing& narrowing);

// The address of the page of the report called name, relative to its page's address,
// narrowed to team and professional when they are given.
QString pageAddressFromPage(QStringView name, const std::optional<QString>& team = std::nullopt,
                            const std::optional<QString>& professional = std::nullopt);
QString pageAddressFromPage(QStringView name, const Narrowing& narrowing);

// Whether text is a report's name as the desktop program makes it: 36 characters,
// groups of 8, 4, 4, 4 and 12 hexadecimal digits (either case; the program writes
// upper case) joined by "-". Such a name holds no separator, dot, percent sign or
// NUL, so it can only name a file directly inside the upload folder; nothing else
// may reach the file system.
bool isReportName(QStringView text);

// Whether text is a report's name exactly as the program issues it: a report name in
// upper case.
bool isIssuedName(QStringView text);

// A report's summary (SummaryFileLayout.h) is uploaded beside it, under the report's
// name followed by this suffix.
inline constexpr char16_t summarySuffix[] = u".resumo";

// The name of the summary of the report called reportName.
QString summaryName(QStringView reportName);

// Whether text is the name of a summary as the program issues it: an issued report
// name followed by summarySuffix, and nothing else.
bool isIssuedSummaryName(QStringView text);

} // namespace ReportAddress
