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
// page, in the layout's order of lines and of groupings; what does not (a name, or a
// unit's name, NULL, with a separator or a line break) is left out without a trace,
// as the server sets such report lines aside; the end line counts what came before it.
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
    summary.units.emplace();
    summary.units->push_back({QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("0012345"), QStringLiteral("UBS SÃO JOÃO")});
    summary.units->push_back({QStringLiteral("EQUIPE"), QStringLiteral("2000001"), QStringLiteral("UBS\nPARTIDA")});
    summary.units->push_back({QStringLiteral("EQUIPE"), QStringLiteral("2000002"), std::nullopt});
    summary.categories.emplace();
    summary.categories->push_back({QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), QStringLiteral("515105")});
    summary.categories->push_back({QStringLiteral("EQUIPE"), QStringLiteral("JOSÉ; FILHO"), QStringLiteral("322255")});
    // Listed out of the file's order of groupings: written in it, each grouping's in
    // the order given.
    using Grouping = VisitSummary::Grouping;
    summary.groupings.emplace();
    summary.groupings->push_back({Grouping::Motive, QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), QStringLiteral("12"), 2});
    summary.groupings->push_back({Grouping::Shift, QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), QString(), 1});
    summary.groupings->push_back({Grouping::Motive, QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), QStringLiteral("5"), 2});
    summary.groupings->push_back({Grouping::Sex, QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), QStringLiteral("F"), 5});
    summary.groupings->push_back({Grouping::Shift, QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), QStringLiteral("1"), 4});
    summary.groupings->push_back({Grouping::Age, QStringLiteral("EQUIPE"), QStringLiteral("RAIMUNDA\nNONATO"), QStringLiteral("60"), 1});
    summary.groupings->push_back({Grouping::Shared, std::nullopt, QStringLiteral("SEM EQUIPE"), QStringLiteral("1"), 1});
    summary.groupings->push_back({Grouping::Property, QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), QStringLiteral("99"), 5});
    // Coverage: a micro-area, the outside of any (empty), and those the writer leaves
    // out: one of a name the report cannot hold, one whose counts do not hold, and
    // households whose months do not hold with their counts or are not there. A
    // household line's months follow every line, and go with it.
    const SummaryFileLayout::CoverageCounts four{4, {1, 2, 3, 3, 2, 1, 0, 1}, {1, 1, 2, 2, 1, 0, 0, 2}};
    SummaryFileLayout::CoverageCounts broken = four;
    broken.any.none = 3;
    const SummaryFileLayout::CoverageMonths months{{0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1},
                                                   {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}};
    SummaryFileLayout::CoverageMonths brokenMonths = months;
    brokenMonths.any.back() = 2;
    summary.coverage.emplace();
    summary.coverage->push_back({true, QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("12"), QStringLiteral("LÚCIA"), four, months});
    summary.coverage->push_back({true, QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("13"), QStringLiteral("LÚCIA"), four, brokenMonths});
    summary.coverage->push_back({true, QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("14"), QStringLiteral("LÚCIA"), four, std::nullopt});
    summary.coverage->push_back({true, QStringLiteral("EQUIPE"), QStringLiteral("1"), QStringLiteral("JOSÉ; FILHO"), four, months});
    summary.coverage->push_back({false, QStringLiteral("EQUIPE ÁGUA BRANCA"), QString(), QStringLiteral("LÚCIA"), four, std::nullopt});
    summary.coverage->push_back({false, QStringLiteral("EQUIPE"), QStringLiteral("1"), QStringLiteral("JOSÉ; FILHO"), four, std::nullopt});
    summary.coverage->push_back({false, QStringLiteral("EQUIPE"), QStringLiteral("2"), QStringLiteral("ANA"), broken, std::nullopt});
    summary.series = {{QDate(2018, 2, 1), QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), 4},
                      {QDate(2018, 3, 1), QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("LÚCIA"), 6}};

    SummaryFileWriter writer(QStringLiteral("windows-1252"), ReportFile(path()));
    ASSERT_EQ(failureOf([&] { writer.write(summary); }), std::nullopt);

    EXPECT_EQ(written(), QByteArray("quorvel-resumo;4\r\n"
                                    "competencia;2018-03\r\n"
                                    "mes;2018-02;fichas\r\n"
                                    "mes;2018-03;armazem\r\n"
                                    "unidade;EQUIPE \xC1GUA BRANCA;0012345;UBS S\xC3O JO\xC3O\r\n"
                                    "categoria;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;515105\r\n"
                                    "desfecho;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;3;2;1;0\r\n"
                                    "identificadas-indisponivel\r\n"
                                    "agrupamento;turno;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;;1\r\n"
                                    "agrupamento;turno;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;1;4\r\n"
                                    "agrupamento;imovel;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;99;5\r\n"
                                    "agrupamento;sexo;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;F;5\r\n"
                                    "agrupamento;motivo;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;12;2\r\n"
                                    "agrupamento;motivo;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;5;2\r\n"
                                    "cobertura;domicilio;EQUIPE \xC1GUA BRANCA;12;L\xDA" "CIA;4;1;2;3;3;2;1;0;1;1;1;2;2;1;0;0;2\r\n"
                                    "cobertura;pessoa;EQUIPE \xC1GUA BRANCA;;L\xDA" "CIA;4;1;2;3;3;2;1;0;1;1;1;2;2;1;0;0;2\r\n"
                                    "cobertura-meses;EQUIPE \xC1GUA BRANCA;12;L\xDA" "CIA;0;0;0;0;0;1;0;0;1;0;1;1;"
                                    "0;0;0;0;0;0;0;0;1;0;0;1\r\n"
                                    "serie;2018-02;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;4\r\n"
                                    "serie;2018-03;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA;6\r\n"
                                    "fim;19\r\n"));
}

TEST_F(SummaryFileWriterTest, SaysWhichFactsTheDatabaseDoesNotHold)
{
    VisitSummary summary = march2018();
    summary.identified.emplace(); // held, and empty: no line, and no "unavailable" either
    SummaryFileWriter writer(QStringLiteral("UTF-8"), ReportFile(path()));
    ASSERT_EQ(failureOf([&] { writer.write(summary); }), std::nullopt);
    EXPECT_EQ(written(), QByteArray("quorvel-resumo;4\r\ncompetencia;2018-03\r\nmes;2018-02;fichas\r\n"
                                    "mes;2018-03;armazem\r\nunidade-indisponivel\r\ncategoria-indisponivel\r\n"
                                    "desfecho-indisponivel\r\nagrupamento-indisponivel;turno\r\n"
                                    "agrupamento-indisponivel;imovel\r\nagrupamento-indisponivel;faixa-etaria\r\n"
                                    "agrupamento-indisponivel;sexo\r\nagrupamento-indisponivel;compartilhada\r\n"
                                    "agrupamento-indisponivel;motivo\r\ncobertura-indisponivel\r\nfim;14\r\n"));
}

TEST_F(SummaryFileWriterTest, AnUnknownCodePageWritesNothing)
{
    SummaryFileWriter writer(QStringLiteral("no-such-code-page"), ReportFile(path()));
    EXPECT_EQ(failureOf([&] { writer.write(march2018()); }),
              QStringLiteral("Code page 'no-such-code-page' is not supported"));
    EXPECT_FALSE(QFile::exists(path()));
}

} // namespace
