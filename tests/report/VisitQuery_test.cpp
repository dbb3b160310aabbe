#include "common/Failure.h"
#include "db/Connection.h"
#include "report/VisitQuery.h"

#include <gtest/gtest.h>

namespace {

TEST(VisitQueryText, StoresTheLinesWithoutSurroundingBlanks)
{
    const QStringList& lines = VisitQuery::lines();
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines.first(), QStringLiteral("select"));
    EXPECT_EQ(lines[20], QStringLiteral("and extract(month from j.dt_ficha) = :mes"));
    EXPECT_EQ(lines[21], QStringLiteral("and extract(year from j.dt_ficha) = :ano"));
    for (const QString& line : lines)
        EXPECT_EQ(line, line.trimmed());
}

TEST(VisitQueryText, JoinsIntoOneStatementWithPositionalPlaceholders)
{
    EXPECT_EQ(VisitQuery::statementText(),
              QStringLiteral(
                  "select j.dt_ficha, f.no_equipe UNIDADE, h.no_pessoa_fisica PROFISSIONAL, count(k.*) from "
                  "tb_papel t, tb_ator_papel s, tb_pessoa_fisica h, tb_cds_prof g, tb_equipe f, "
                  "tb_cds_ficha_visita_domiciliar j, tb_cds_visita_domiciliar k where "
                  "s.co_seq_ator_papel = t.co_ator_papel and h.co_ator = s.co_ator and g.nu_cns = h.nu_cns "
                  "and f.nu_ine = g.nu_ine and j.co_cds_prof = g.co_seq_cds_prof and "
                  "k.co_cds_ficha_visita_domiciliar = j.co_seq_cds_ficha_visita_dom and "
                  "extract(month from j.dt_ficha) = $1 and extract(year from j.dt_ficha) = $2 and "
                  "t.st_ativo = 1 group by f.no_equipe, h.no_pessoa_fisica, j.dt_ficha order by "
                  "f.no_equipe, h.no_pessoa_fisica, j.dt_ficha"));
}

TEST(VisitQueryState, StartsClosedAndUnpreparedAndKnowsOnlyItsParameters)
{
    Connection conexao;
    VisitQuery qr(conexao);
    EXPECT_FALSE(qr.isOpen());
    EXPECT_FALSE(qr.isPrepared());
    EXPECT_NO_THROW(qr.setParam(QStringLiteral("mes"), 3));
    EXPECT_NO_THROW(qr.setParam(QStringLiteral("ANO"), 2018));
    EXPECT_THROW(qr.setParam(QStringLiteral("dia"), 1), Failure);
    EXPECT_THROW(qr.fieldByName(QStringLiteral("count")), Failure);
    EXPECT_NO_THROW(qr.close());
}

} // namespace
