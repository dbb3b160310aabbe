// What the two programs agree on: the server's refusals of other names are tested on
// the real server (tests/server/ReportServer_test.cpp); here, the shapes themselves.
#include "common/ReportAddress.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(ReportAddress, TheSiteShowsAReportAtItsPagePathWithItsName)
{
    EXPECT_EQ(ReportAddress::pageAddress(u"https://relatorios.example", u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"),
              QStringLiteral("https://relatorios.example/quorvel?f=0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
}

// Relative to the page at /quorvel, so that a proxy's prefix stays in front of it.
TEST(ReportAddress, ThePageLinksItsSpreadsheetRelativeToItself)
{
    EXPECT_EQ(ReportAddress::spreadsheetAddressFromPage(u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"),
              QStringLiteral("quorvel/csv?f=0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
}

// Each key in one order, whatever is given; a value is percent-encoded, so that a name
// or code holding "&", "=", "#" or a space cannot end its key or start another.
TEST(ReportAddress, TheNarrowingKeysFollowTheNameEachPercentEncoded)
{
    const QString name = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    using Narrowing = ReportAddress::Narrowing;
    const struct {
        const char* label;
        Narrowing narrowing;
        const char16_t* keys;
    } cases[] = {
        {"none", Narrowing{}, u""},
        {"a unit", Narrowing{{}, {}, QStringLiteral("2345678"), {}, {}}, u"&unidade=2345678"},
        {"a category", Narrowing{{}, {}, {}, QStringLiteral("outras"), {}}, u"&categoria=outras"},
        {"months", Narrowing{{}, {}, {}, {}, 6}, u"&meses=6"},
        {"every key, in one order",
         Narrowing{QStringLiteral("ESF 1"), QStringLiteral("ANA"), QStringLiteral("2345678"),
                   QStringLiteral("515105"), 3},
         u"&equipe=ESF%201&profissional=ANA&unidade=2345678&categoria=515105&meses=3"},
        {"values that would end a key",
         Narrowing{QStringLiteral("A&B=C#D"), {}, QStringLiteral("12 34&x"), QStringLiteral("5?1/5"), {}},
         u"&equipe=A%26B%3DC%23D&unidade=12%2034%26x&categoria=5%3F1%2F5"},
        {"non-ASCII, as UTF-8", Narrowing{{}, {}, QStringLiteral("ÁGUA"), {}, {}}, u"&unidade=%C3%81GUA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString keys = QString::fromUtf16(c.keys);
        EXPECT_EQ(ReportAddress::pageAddressFromPage(name, c.narrowing), QStringLiteral("quorvel?f=") + name + keys);
        EXPECT_EQ(ReportAddress::spreadsheetAddressFromPage(name, c.narrowing),
                  QStringLiteral("quorvel/csv?f=") + name + keys);
    }
}

TEST(ReportAddress, NamesAreTheUuidShapeTheProgramIssuesInUpperCase)
{
    const struct {
        const char16_t* text;
        bool reportName;
        bool issued;
    } cases[] = {
        {u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", true, true},
        {u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", true, false},
        {u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4", false, false},
        {u"{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}", false, false},
        {u"0A1B2C3D4E5F-4A6B-8C7D-9E0F-1A2B3C4D", false, false},
        {u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4G", false, false},
        {u"../../secret/0A1B2C3D-4E5F-4A6B-8C7D", false, false},
        {u"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReportAddress::isReportName(c.text), c.reportName) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(ReportAddress::isIssuedName(c.text), c.issued) << QString::fromUtf16(c.text).toStdString();
    }
}

// The summary travels beside its report under the report's name and one suffix, and
// nothing else passes for a summary's name.
TEST(ReportAddress, ASummaryIsNamedAfterItsReport)
{
    EXPECT_EQ(ReportAddress::summaryName(u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"),
              QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.resumo"));
    const struct {
        const char16_t* text;
        bool summary;
    } cases[] = {
        {u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.resumo", true},
        {u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", false},
        {u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d.resumo", false},
        {u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.RESUMO", false},
        {u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.resumo.resumo", false},
        {u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.resum", false},
        {u"../0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.resumo", false},
        {u".resumo", false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportAddress::isIssuedSummaryName(c.text), c.summary) << QString::fromUtf16(c.text).toStdString();
}

} // namespace
