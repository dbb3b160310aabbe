#pragma once

#include "common/SummaryFileLayout.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>

// The codes the summary's groupings and categories carry (SummaryFileLayout.h), in the
// order the page lists them and with the words it shows for them: those of the PEC's
// home-visit sheet and its report, in Portuguese. The one place that knows a code's
// meaning: the summary's reader asks it which groupings exist, the tally in which order
// codes come and which motives feed which indicator, the writers what to call them.
class CodeLabels {
public:
    // The groupings, in the layout's order.
    using Grouping = SummaryFileLayout::Grouping;
    static constexpr std::size_t groupingCount = SummaryFileLayout::groupings.size();
    static constexpr const auto& groupings = SummaryFileLayout::groupings;
    static std::size_t indexOf(Grouping grouping) { return static_cast<std::size_t>(grouping); }

    // The grouping a summary line names (SummaryFileLayout's names); nullopt: none.
    static std::optional<Grouping> groupingNamed(QStringView name);
    // Its name in the summary.
    static QString nameOf(Grouping grouping);
    // Its title on the page: "Turno".
    static QString titleOf(Grouping grouping);
    // The line the page shows when the database does not hold it.
    static QString unavailableText(Grouping grouping);

    // Whether code a comes before code b on the page: the dictionary's codes in its
    // order, then codes outside it by their text, then the empty code.
    static bool before(Grouping grouping, QStringView a, QStringView b);
    // A code's words: the dictionary's, "Outro código (X)" for a code outside it,
    // "Não informado" for the empty code.
    static QString labelOf(Grouping grouping, QStringView code);

    // The parts of the motive profile, as the PEC's sheet groups the motives; the
    // visits that name no motive last.
    enum class MotiveGroup { General, ActiveSearch, FollowUp, VectorControl, Other, Unstated };
    static constexpr std::size_t motiveGroupCount = 6;
    static MotiveGroup motiveGroupOf(QStringView code);
    static QString labelOf(MotiveGroup group);

    // The follow-up motives the financing rules' quality indicators count, one column
    // each, in the page's order: newborn, child, pregnant woman, puerperal woman,
    // diabetes, hypertension, elderly person.
    static constexpr std::size_t indicatorMotiveCount = 7;
    static const std::array<QStringView, indicatorMotiveCount>& indicatorMotives();
    // The short heading of an indicator motive's column: "Recém-nascido".
    static QString indicatorHeading(std::size_t index);
    // The indicator an indicator motive feeds: "Desenvolvimento infantil".
    static QString indicatorOf(std::size_t index);

    // A professional's category (CBO): the community health agent, its technician and
    // the endemic-disease agent by name, any other as "Outra ocupação (CBO X)".
    static QString categoryLabel(QStringView cbo);
};
