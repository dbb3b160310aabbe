#include "server/CodeLabels.h"

#include "server/ProfessionalCategory.h"

#include "common/SummaryFileLayout.h"

#include <algorithm>
#include <span>

namespace {

struct Code {
    QStringView code;
    QStringView label;
};

// The dictionary's codes of each grouping, in SummaryFileLayout's order, worded as the
// PEC's home-visit sheet words them.
constexpr Code shiftCodes[] = {{u"1", u"Manhã"}, {u"2", u"Tarde"}, {u"3", u"Noite"}};

constexpr Code propertyCodes[] = {
    {u"1", u"Domicílio"},
    {u"2", u"Comércio"},
    {u"3", u"Terreno baldio"},
    {u"4", u"Ponto estratégico"},
    {u"5", u"Escola"},
    {u"6", u"Creche"},
    {u"7", u"Abrigo"},
    {u"8", u"Instituição de longa permanência para idosos"},
    {u"9", u"Unidade prisional"},
    {u"10", u"Unidade de medida socioeducativa"},
    {u"11", u"Delegacia"},
    {u"12", u"Estabelecimento religioso"},
    {u"13", u"CASAI"},
    {u"99", u"Outros"},
};

constexpr Code ageCodes[] = {
    {u"0", u"Menos de 1 ano"},  {u"1", u"1 a 4 anos"},    {u"5", u"5 a 9 anos"},    {u"10", u"10 a 14 anos"},
    {u"15", u"15 a 19 anos"},   {u"20", u"20 a 29 anos"}, {u"30", u"30 a 39 anos"}, {u"40", u"40 a 49 anos"},
    {u"50", u"50 a 59 anos"},   {u"60", u"60 a 69 anos"}, {u"70", u"70 a 79 anos"}, {u"80", u"80 anos ou mais"},
};

constexpr Code sexCodes[] = {{u"M", u"Masculino"}, {u"F", u"Feminino"}, {u"I", u"Indeterminado"}};

constexpr Code sharedCodes[] = {{u"1", u"Compartilhada"}, {u"0", u"Não compartilhada"}};

constexpr Code motiveCodes[] = {
    {u"1", u"Cadastramento / Atualização"},
    {u"29", u"Visita periódica"},
    {u"2", u"Busca ativa: consulta"},
    {u"3", u"Busca ativa: exame"},
    {u"4", u"Busca ativa: vacina"},
    {u"30", u"Busca ativa: condicionalidades do Bolsa Família"},
    {u"5", u"Acompanhamento: gestante"},
    {u"6", u"Acompanhamento: puérpera"},
    {u"7", u"Acompanhamento: recém-nascido"},
    {u"8", u"Acompanhamento: criança"},
    {u"38", u"Acompanhamento: pessoa idosa"},
    {u"9", u"Acompanhamento: pessoa com desnutrição"},
    {u"10", u"Acompanhamento: pessoa em reabilitação ou com deficiência"},
    {u"11", u"Acompanhamento: pessoa com hipertensão"},
    {u"12", u"Acompanhamento: pessoa com diabetes"},
    {u"13", u"Acompanhamento: pessoa com asma"},
    {u"14", u"Acompanhamento: pessoa com DPOC / enfisema"},
    {u"15", u"Acompanhamento: pessoa com câncer"},
    {u"16", u"Acompanhamento: pessoa com outras doenças crônicas"},
    {u"17", u"Acompanhamento: pessoa com hanseníase"},
    {u"18", u"Acompanhamento: pessoa com tuberculose"},
    {u"32", u"Acompanhamento: sintomáticos respiratórios"},
    {u"33", u"Acompanhamento: tabagista"},
    {u"19", u"Acompanhamento: domiciliados / acamados"},
    {u"20", u"Acompanhamento: condições de vulnerabilidade social"},
    {u"21", u"Acompanhamento: condicionalidades do Bolsa Família"},
    {u"22", u"Acompanhamento: saúde mental"},
    {u"23", u"Acompanhamento: usuário de álcool"},
    {u"24", u"Acompanhamento: usuário de outras drogas"},
    {u"25", u"Egresso de internação"},
    {u"26", u"Controle ambiental / vetorial"},
    {u"34", u"Controle ambiental / vetorial: ação educativa"},
    {u"35", u"Controle ambiental / vetorial: imóvel com foco"},
    {u"36", u"Controle ambiental / vetorial: ação mecânica"},
    {u"37", u"Controle ambiental / vetorial: tratamento focal"},
    {u"27", u"Convite para atividades coletivas / campanha de saúde"},
    {u"31", u"Orientação / Prevenção"},
    {u"28", u"Outros"},
};

std::span<const Code> codesOf(CodeLabels::Grouping grouping)
{
    switch (grouping) {
    case CodeLabels::Grouping::Shift:
        return shiftCodes;
    case CodeLabels::Grouping::Property:
        return propertyCodes;
    case CodeLabels::Grouping::Age:
        return ageCodes;
    case CodeLabels::Grouping::Sex:
        return sexCodes;
    case CodeLabels::Grouping::Shared:
        return sharedCodes;
    case CodeLabels::Grouping::Motive:
        return motiveCodes;
    }
    return {};
}

// A grouping's title on the page and the line the page shows when the database does
// not hold it.
struct GroupingWords {
    QStringView title;
    QStringView unavailable;
};

GroupingWords wordsOf(CodeLabels::Grouping grouping)
{
    switch (grouping) {
    case CodeLabels::Grouping::Shift:
        return {u"Turno", u"O banco de dados não tem o turno das visitas."};
    case CodeLabels::Grouping::Property:
        return {u"Tipo de imóvel", u"O banco de dados não tem o tipo de imóvel das visitas."};
    case CodeLabels::Grouping::Age:
        return {u"Faixa etária", u"O banco de dados não tem a idade dos cidadãos visitados."};
    case CodeLabels::Grouping::Sex:
        return {u"Sexo", u"O banco de dados não tem o sexo dos cidadãos visitados."};
    case CodeLabels::Grouping::Shared:
        return {u"Visita compartilhada", u"O banco de dados não tem se as visitas foram compartilhadas."};
    case CodeLabels::Grouping::Motive:
        return {u"Motivo da visita", u"O banco de dados não tem os motivos das visitas."};
    }
    return {u"", u""};
}

// A code's place in its grouping's dictionary; the dictionary's size for a code outside
// it, one more for the empty code.
std::size_t rankOf(CodeLabels::Grouping grouping, QStringView code)
{
    const std::span<const Code> codes = codesOf(grouping);
    if (code.isEmpty())
        return codes.size() + 1;
    const auto at = std::find_if(codes.begin(), codes.end(), [&](const Code& c) { return c.code == code; });
    return static_cast<std::size_t>(at - codes.begin());
}

} // namespace

std::optional<CodeLabels::Grouping> CodeLabels::groupingNamed(QStringView name)
{
    // Read for every grouping line of a summary: compared without a copy.
    for (const Grouping grouping : groupings) {
        if (name == QLatin1StringView(SummaryFileLayout::nameOf(grouping)))
            return grouping;
    }
    return std::nullopt;
}

QString CodeLabels::nameOf(Grouping grouping)
{
    return QString::fromLatin1(SummaryFileLayout::nameOf(grouping));
}

QString CodeLabels::titleOf(Grouping grouping)
{
    return wordsOf(grouping).title.toString();
}

QString CodeLabels::unavailableText(Grouping grouping)
{
    return wordsOf(grouping).unavailable.toString();
}

bool CodeLabels::before(Grouping grouping, QStringView a, QStringView b)
{
    const std::size_t rankA = rankOf(grouping, a);
    const std::size_t rankB = rankOf(grouping, b);
    if (rankA != rankB)
        return rankA < rankB;
    return a < b;
}

QString CodeLabels::labelOf(Grouping grouping, QStringView code)
{
    if (code.isEmpty())
        return QStringLiteral("Não informado");
    const std::span<const Code> codes = codesOf(grouping);
    const std::size_t rank = rankOf(grouping, code);
    if (rank < codes.size())
        return codes[rank].label.toString();
    return QStringLiteral("Outro código (%1)").arg(code);
}

CodeLabels::MotiveGroup CodeLabels::motiveGroupOf(QStringView code)
{
    if (code.isEmpty())
        return MotiveGroup::Unstated;
    // The sheet's sections, by the dictionary's codes.
    static constexpr QStringView general[] = {u"1", u"29"};
    static constexpr QStringView activeSearch[] = {u"2", u"3", u"4", u"30"};
    static constexpr QStringView vectorControl[] = {u"26", u"34", u"35", u"36", u"37"};
    static constexpr QStringView followUp[] = {u"5",  u"6",  u"7",  u"8",  u"38", u"9",  u"10", u"11",
                                               u"12", u"13", u"14", u"15", u"16", u"17", u"18", u"32",
                                               u"33", u"19", u"20", u"21", u"22", u"23", u"24"};
    const auto in = [&](std::span<const QStringView> codes) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    if (in(general))
        return MotiveGroup::General;
    if (in(activeSearch))
        return MotiveGroup::ActiveSearch;
    if (in(followUp))
        return MotiveGroup::FollowUp;
    if (in(vectorControl))
        return MotiveGroup::VectorControl;
    return MotiveGroup::Other;
}

QString CodeLabels::labelOf(MotiveGroup group)
{
    switch (group) {
    case MotiveGroup::General:
        return QStringLiteral("Cadastramento e visita periódica");
    case MotiveGroup::ActiveSearch:
        return QStringLiteral("Busca ativa");
    case MotiveGroup::FollowUp:
        return QStringLiteral("Acompanhamento");
    case MotiveGroup::VectorControl:
        return QStringLiteral("Controle ambiental / vetorial");
    case MotiveGroup::Other:
        return QStringLiteral("Outros motivos");
    case MotiveGroup::Unstated:
        return QStringLiteral("Motivo não informado");
    }
    return {};
}

const std::array<QStringView, CodeLabels::indicatorMotiveCount>& CodeLabels::indicatorMotives()
{
    static constexpr std::array<QStringView, indicatorMotiveCount> codes = {u"7",  u"8",  u"5", u"6",
                                                                            u"12", u"11", u"38"};
    return codes;
}

QString CodeLabels::indicatorHeading(std::size_t index)
{
    static constexpr QStringView headings[indicatorMotiveCount] = {
        u"Recém-nascido", u"Criança", u"Gestante", u"Puérpera", u"Pessoa com diabetes", u"Pessoa com hipertensão",
        u"Pessoa idosa"};
    return headings[index].toString();
}

QString CodeLabels::indicatorOf(std::size_t index)
{
    static constexpr QStringView indicators[indicatorMotiveCount] = {
        u"Desenvolvimento infantil", u"Desenvolvimento infantil", u"Gestação e puerpério", u"Gestação e puerpério",
        u"Diabetes",                 u"Hipertensão",              u"Pessoa idosa"};
    return indicators[index].toString();
}

QString CodeLabels::categoryLabel(QStringView cbo)
{
    const ProfessionalCategory::Kind kind = ProfessionalCategory::of(cbo);
    switch (kind) {
    case ProfessionalCategory::Kind::CommunityAgent:
    case ProfessionalCategory::Kind::CommunityAgentTechnician:
    case ProfessionalCategory::Kind::EndemicDiseaseAgent:
        return ProfessionalCategory::name(kind);
    case ProfessionalCategory::Kind::Other:
        return QStringLiteral("Outra ocupação (CBO %1)").arg(cbo);
    }
    return {};
}
