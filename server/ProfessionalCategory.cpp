#include "server/ProfessionalCategory.h"

ProfessionalCategory::Kind ProfessionalCategory::of(QStringView cbo)
{
    for (const Kind kind : kinds) {
        if (kind != Kind::Other && code(kind) == cbo)
            return kind;
    }
    return Kind::Other;
}

std::optional<ProfessionalCategory::Kind> ProfessionalCategory::fromCode(QStringView text)
{
    for (const Kind kind : kinds) {
        if (code(kind) == text)
            return kind;
    }
    return std::nullopt;
}

QString ProfessionalCategory::code(Kind kind)
{
    switch (kind) {
    case Kind::CommunityAgent:
        return QStringLiteral("515105");
    case Kind::CommunityAgentTechnician:
        return QStringLiteral("322255");
    case Kind::EndemicDiseaseAgent:
        return QStringLiteral("515140");
    case Kind::Other:
        return QStringLiteral("outras");
    }
    return {};
}

QString ProfessionalCategory::name(Kind kind)
{
    switch (kind) {
    case Kind::CommunityAgent:
        return QStringLiteral("Agente comunitário de saúde");
    case Kind::CommunityAgentTechnician:
        return QStringLiteral("Técnico em agente comunitário de saúde");
    case Kind::EndemicDiseaseAgent:
        return QStringLiteral("Agente de combate às endemias");
    case Kind::Other:
        return QStringLiteral("Outras categorias");
    }
    return {};
}
