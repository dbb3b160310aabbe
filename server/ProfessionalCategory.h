#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The professional categories a page is filtered by, as the PEC's visit report offers
// them: the three occupations (CBO 2002) that make home visits their work, and every
// other occupation together. A category's code is what the address carries
// (ReportAddress::categoryKey): the occupation's CBO, or "outras".
class ProfessionalCategory {
public:
    enum class Kind { CommunityAgent, CommunityAgentTechnician, EndemicDiseaseAgent, Other };
    // In the order a page lists them.
    static constexpr std::array<Kind, 4> kinds{Kind::CommunityAgent, Kind::CommunityAgentTechnician,
                                               Kind::EndemicDiseaseAgent, Kind::Other};

    // The category of the occupation cbo, as a summary names it: Other for any code
    // but the three, an empty or malformed one too.
    static Kind of(QStringView cbo);
    // The kind whose code is text exactly; nullopt for any other text.
    static std::optional<Kind> fromCode(QStringView text);
    static QString code(Kind kind);
    // Its name as a coordinator reads it.
    static QString name(Kind kind);
};
