#include "server/CsvExport.h"

#include <gtest/gtest.h>

namespace {

VisitCount count(const char* team, const char* professional, QDate date, qint64 visits)
{
    return VisitCount{QString::fromUtf8(team), QString::fromUtf8(professional), date, visits};
}

TEST(CsvExport, IsUtf8WithAByteOrderMarkSemicolonsBrazilianDatesAndCrLf)
{
    VisitReport report;
    report.counts = {count("EQUIPE SAÚDE", "JOÃO", QDate(2018, 3, 5), 12),
                     count("EQUIPE SAÚDE", "JOÃO", QDate(2018, 3, 16), 3),
                     count("ÁGUA BRANCA", "ANA", QDate(2018, 4, 1), 0)};
    report.setAside = {SetAsideLine{4, QStringLiteral("x;y"), QStringLiteral("1 campo(s) em vez de 4")}};
    EXPECT_EQ(csvExport(report), QByteArray("\xEF\xBB\xBF"
                                            "Equipe;Profissional;Data;Visitas\r\n"
                                            "EQUIPE SA\xC3\x9A" "DE;JO\xC3\x83O;05/03/2018;12\r\n"
                                            "EQUIPE SA\xC3\x9A" "DE;JO\xC3\x83O;16/03/2018;3\r\n"
                                            "\xC3\x81GUA BRANCA;ANA;01/04/2018;0\r\n"));
}

TEST(CsvExport, AnEmptyReportIsTheHeadingAlone)
{
    EXPECT_EQ(csvExport(VisitReport{}), QByteArray("\xEF\xBB\xBF" "Equipe;Profissional;Data;Visitas\r\n"));
}

// Names come from the e-SUS database as anyone typed them.
TEST(CsvExport, NamesThatASpreadsheetWouldSplitRunOrTurnAreQuotedDefusedOrReplaced)
{
    const QDate day(2018, 3, 5);
    struct Row {
        const char* name;
        const char* field;
    };
    const Row rows[] = {
        {"JOSÉ; FILHO", "\"JOSÉ; FILHO\""},
        {"O \"BOM\"", "\"O \"\"BOM\"\"\""},
        {"RAIMUNDA\nNONATO", "\"RAIMUNDA\nNONATO\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SOMA", "'@SOMA"},
        {"MARIA-JOSÉ", "MARIA-JOSÉ"},
        {" =1+1", "' =1+1"},
        {"\t=1+1", "'\t=1+1"},
        {"\xC2\xA0\xE3\x80\x80+1", "'\xC2\xA0\xE3\x80\x80+1"}, // no-break and ideographic spaces
        {"\xEF\xBC\x9D" "1+1", "'\xEF\xBC\x9D" "1+1"},                   // full-width =
        {"\xEF\xBC\x8B" "1", "'\xEF\xBC\x8B" "1"},                       // full-width +
        {"\xEF\xBC\x8D" "1", "'\xEF\xBC\x8D" "1"},                       // full-width -
        {"\xEF\xBC\xA0SOMA", "'\xEF\xBC\xA0SOMA"},                       // full-width @
        {"ANA =1", "ANA =1"},
        // Replaced as on the page: a raw ESC, a C1 control, a right-to-left override.
        {"ANA\x1B[31m", "ANA\xEF\xBF\xBD[31m"},
        {"ANA\xC2\x9B", "ANA\xEF\xBF\xBD"},
        {"ANA\xE2\x80\xAE" "EXE", "ANA\xEF\xBF\xBD" "EXE"},
    };
    for (const Row& row : rows) {
        VisitReport report;
        report.counts = {count("E", row.name, day, 1)};
        const QByteArray expected = QByteArray("\xEF\xBB\xBF" "Equipe;Profissional;Data;Visitas\r\nE;")
            + row.field + ";05/03/2018;1\r\n";
        EXPECT_EQ(csvExport(report), expected) << row.name;
    }
}

} // namespace
