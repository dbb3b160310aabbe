#include "common/Failure.h"
#include "db/Connection.h"
#include "report/query/VisitQuery.h"
#include "report/query/VisitStatement.h"

#include "support/FailureOf.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// What the databases of the original schema have always been sent, byte for byte:
// their administrators' logs and monitoring know the statement by this text.
TEST(VisitStatementText, TheOriginalStatementGoesOutAsEver)
{
    EXPECT_EQ(VisitStatement::text(VisitStatement::Kind::Original).toStdString(),
              "select j.dt_ficha, f.no_equipe UNIDADE, h.no_pessoa_fisica PROFISSIONAL, count(k.*) from tb_papel t, "
              "tb_ator_papel s, tb_pessoa_fisica h, tb_cds_prof g, tb_equipe f, tb_cds_ficha_visita_domiciliar j, "
              "tb_cds_visita_domiciliar k where s.co_seq_ator_papel = t.co_ator_papel and h.co_ator = s.co_ator and "
              "g.nu_cns = h.nu_cns and f.nu_ine = g.nu_ine and j.co_cds_prof = g.co_seq_cds_prof and "
              "k.co_cds_ficha_visita_domiciliar = j.co_seq_cds_ficha_visita_dom and extract(month from j.dt_ficha) = "
              "$1 and extract(year from j.dt_ficha) = $2 and t.st_ativo = 1 group by f.no_equipe, h.no_pessoa_fisica, "
              "j.dt_ficha order by f.no_equipe, h.no_pessoa_fisica, j.dt_ficha");
}

// Every statement takes exactly the parameters the query declares, each placeholder
// is bound, and no comment or psql mark is left in the one-line text.
TEST(VisitStatementText, EveryStatementTakesTheDeclaredParametersOnly)
{
    QStringList declared = VisitStatement::parameterNames();
    declared.sort();
    EXPECT_EQ(declared, (QStringList{QStringLiteral("ano"), QStringLiteral("mes")}));
    for (VisitStatement::Kind kind :
         {VisitStatement::Kind::Original, VisitStatement::Kind::Current, VisitStatement::Kind::Warehouse}) {
        SCOPED_TRACE(int(kind));
        QStringList order = VisitStatement::parameterOrder(kind);
        order.sort();
        EXPECT_EQ(order, declared);
        const QString& text = VisitStatement::text(kind);
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(?<![:\\w]):[A-Za-z_]")))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("--"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("$3")));
    }
}

TEST(VisitQueryState, StartsClosedAndUnpreparedAndKnowsOnlyItsParameters)
{
    Connection conexao;
    VisitQuery qr(conexao);
    EXPECT_FALSE(qr.isOpen());
    EXPECT_FALSE(qr.isPrepared());
    EXPECT_FALSE(qr.sheetsStandIn());
    EXPECT_NO_THROW(qr.setParam(QStringLiteral("mes"), 3));
    EXPECT_NO_THROW(qr.setParam(QStringLiteral("ANO"), 2018));
    EXPECT_EQ(failureOf([&] { qr.setParam(QStringLiteral("dia"), 1); }), QStringLiteral("Parameter dia not found"));
    EXPECT_EQ(failureOf([&] { qr.fieldByName(QStringLiteral("count")); }),
              QStringLiteral("Cannot perform this operation on a closed dataset"));
    EXPECT_NO_THROW(qr.close());
}

} // namespace
