#include "common/Failure.h"
#include "report/file/ReportFile.h"
#include "report/file/SummaryFileWriter.h"
#include "report/query/VisitSummary.h"

#include "support/FailureOf.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

class SummaryFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path() const { return dir_.filePath(QStringLiteral("relatorio-resumo.txt")); }

    QByteArray written() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir_;
};

VisitSummary march2018()
{
    VisitSummary summary;
    summary.month = QDate(2018, 3, 1);
    summary.months = {{QDate(2018, 2, 1), VisitSummary::Source::Sheets},
                      {QDate(2018, 3, 1), VisitSummary::Source::Warehouse}};
    return summary;
}

// Only what the report's lines can hold whole reaches the file, in the report's code
// page; what does not is left out without a trace, as the server sets such report
// lines aside; the end line counts what came before it.
TEST_F(SummaryFileWriterTest, WritesTheLinesTheReportsNamesCanMatch)
{
    VisitSummary summary = march2018();
    const QString longName(5000, u'Á');
    summary.outcomes.emplace();
    summary.outcomes->push_back({QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), 3, 2, 1, 0});
    summary.outcomes->push_back({std::nullopt, QStringLiteral("SEM EQUIPE"), 1, 0, 0, 0});
    summary.outcomes->push_back({QStringLiteral("EQUIPE"), QStringLiteral("JOSÉ; FILHO"), 1, 0, 0, 0});
    summary.outcomes->push_back({QStringLiteral("EQUIPE"), QStringLiteral("RAIMUNDA\nNONATO"), 1, 0, 0, 0});
    summary.outcomes->push_back({QStringLiteral("EQUIPE"), QStringLiteral("ANA\r"), 1, 0, 0, 0});
    summary.outcomes->push_back({QStringLiteral("EQUIPE"), longName, 1, 0, 0, 0});
    summary.series = {{QDate(2018, 2, 1), QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), 4},
                      {QDate(2018, 3, 1), QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), 6}};

    SummaryFileWriter writer(QStringLiteral("windows-1252"), ReportFile(path()));
    ASSERT_EQ(failureOf([&] { writer.write(summary); }), std::nullopt);

    EXPECT_EQ(written(), QByteArray("quorvel-resumo;1\r\n"
                                    "competencia;2018-03\r\n"
                                    "mes;2018-02;fichas\r\n"
                                    "mes;2018-03;armazem\r\n"
                                    "desfecho;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;3;2;1;0\r\n"
                                    "identificadas-indisponivel\r\n"
                                    "serie;2018-02;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;4\r\n"
                                    "serie;2018-03;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;6\r\n"
                                    "fim;8\r\n"));
}

TEST_F(SummaryFileWriterTest, SaysWhichFactsTheDatabaseDoesNotHold)
{
    VisitSummary summary = march2018();
    summary.identified.emplace(); // held, and empty: no line, and no "unavailable" either
    SummaryFileWriter writer(QStringLiteral("UTF-8"), ReportFile(path()));
    ASSERT_EQ(failureOf([&] { writer.write(summary); }), std::nullopt);
    EXPECT_EQ(written(), QByteArray("quorvel-resumo;1\r\ncompetencia;2018-03\r\nmes;2018-02;fichas\r\n"
                                    "mes;2018-03;armazem\r\ndesfecho-indisponivel\r\nfim;5\r\n"));
}

TEST_F(SummaryFileWriterTest, AnUnknownCodePageWritesNothing)
{
    SummaryFileWriter writer(QStringLiteral("no-such-code-page"), ReportFile(path()));
    EXPECT_EQ(failureOf([&] { writer.write(march2018()); }),
              QStringLiteral("Code page 'no-such-code-page' is not supported"));
    EXPECT_FALSE(QFile::exists(path()));
}

} // namespace
