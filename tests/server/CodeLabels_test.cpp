// The words the page shows for the summary's codes, checked against the codes
// SummaryFileLayout.h lists: none of them may fall through to "Outro código".
#include "server/CodeLabels.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <set>

namespace {

using LabelledGrouping = CodeLabels::Grouping;

TEST(CodeLabels, NamesEveryCodeOfTheLayoutAsThePecsSheetDoes)
{
    const struct {
        LabelledGrouping grouping;
        QStringList codes; // as SummaryFileLayout.h lists them, in its order
    } cases[] = {
        {LabelledGrouping::Shift, {"1", "2", "3"}},
        {LabelledGrouping::Property, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "99"}},
        {LabelledGrouping::Age, {"0", "1", "5", "10", "15", "20", "30", "40", "50", "60", "70", "80"}},
        {LabelledGrouping::Sex, {"M", "F", "I"}},
        {LabelledGrouping::Shared, {"1", "0"}},
        {LabelledGrouping::Motive, {"1",  "29", "2",  "3",  "4",  "30", "5",  "6",  "7",  "8",  "38", "9",  "10",
                            "11", "12", "13", "14", "15", "16", "17", "18", "32", "33", "19", "20", "21",
                            "22", "23", "24", "25", "26", "34", "35", "36", "37", "27", "31", "28"}},
    };
    for (const auto& c : cases) {
        const QString name = CodeLabels::nameOf(c.grouping);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(CodeLabels::groupingNamed(name), c.grouping);
        std::set<QString> labels;
        for (qsizetype i = 0; i < c.codes.size(); ++i) {
            const QString label = CodeLabels::labelOf(c.grouping, c.codes[i]);
            EXPECT_FALSE(label.startsWith(QStringLiteral("Outro código"))) << c.codes[i].toStdString();
            EXPECT_TRUE(labels.insert(label).second) << "two codes named " << label.toStdString();
            if (i > 0) {
                EXPECT_TRUE(CodeLabels::before(c.grouping, c.codes[i - 1], c.codes[i])) << c.codes[i].toStdString();
            }
        }
        EXPECT_EQ(CodeLabels::labelOf(c.grouping, u""), QStringLiteral("Não informado"));
        EXPECT_EQ(CodeLabels::labelOf(c.grouping, u"X7"), QStringLiteral("Outro código (X7)"));
    }
    EXPECT_FALSE(CodeLabels::groupingNamed(u"Turno").has_value());
    EXPECT_FALSE(CodeLabels::groupingNamed(u"").has_value());
}

TEST(CodeLabels, WordsTheCodesAsThePecDoes)
{
    const struct {
        LabelledGrouping grouping;
        const char* code;
        const char* label;
    } cases[] = {
        {LabelledGrouping::Shift, "3", "Noite"},
        {LabelledGrouping::Property, "8", "Instituição de longa permanência para idosos"},
        {LabelledGrouping::Property, "13", "CASAI"},
        {LabelledGrouping::Age, "0", "Menos de 1 ano"},
        {LabelledGrouping::Age, "1", "1 a 4 anos"},
        {LabelledGrouping::Age, "80", "80 anos ou mais"},
        {LabelledGrouping::Sex, "I", "Indeterminado"},
        {LabelledGrouping::Motive, "1", "Cadastramento / Atualização"},
        {LabelledGrouping::Motive, "2", "Busca ativa: consulta"},
        {LabelledGrouping::Motive, "5", "Acompanhamento: gestante"},
        {LabelledGrouping::Motive, "35", "Controle ambiental / vetorial: imóvel com foco"},
        // Leading zeros are no part of a code: "05" is a code the dictionary lacks.
        {LabelledGrouping::Motive, "05", "Outro código (05)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeLabels::labelOf(c.grouping, QString::fromUtf8(c.code)), QString::fromUtf8(c.label)) << c.code;
}

// The motive profile's parts as the PEC's sheet sections the motives.
TEST(CodeLabels, GroupsTheMotivesAsTheSheetDoes)
{
    using Group = CodeLabels::MotiveGroup;
    const struct {
        Group group;
        QStringList codes;
    } cases[] = {
        {Group::General, {"1", "29"}},
        {Group::ActiveSearch, {"2", "3", "4", "30"}},
        {Group::FollowUp, {"5", "6", "7", "8", "38", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "32",
                           "33", "19", "20", "21", "22", "23", "24"}},
        {Group::VectorControl, {"26", "34", "35", "36", "37"}},
        {Group::Other, {"25", "27", "31", "28", "99", "x"}},
        {Group::Unstated, {""}},
    };
    for (const auto& c : cases) {
        for (const QString& code : c.codes)
            EXPECT_EQ(CodeLabels::motiveGroupOf(code), c.group) << code.toStdString();
    }
}

TEST(CodeLabels, NamesTheCategoriesThePageFiltersBy)
{
    EXPECT_EQ(CodeLabels::categoryLabel(u"515105"), QStringLiteral("Agente comunitário de saúde"));
    EXPECT_EQ(CodeLabels::categoryLabel(u"322255"), QStringLiteral("Técnico em agente comunitário de saúde"));
    EXPECT_EQ(CodeLabels::categoryLabel(u"515140"), QStringLiteral("Agente de combate às endemias"));
    EXPECT_EQ(CodeLabels::categoryLabel(u"223505"), QStringLiteral("Outra ocupação (CBO 223505)"));
}

} // namespace
