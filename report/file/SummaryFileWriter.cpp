#include "report/file/SummaryFileWriter.h"

#include "common/Failure.h"
#include "common/ReportFileLayout.h"
#include "common/SummaryFileLayout.h"
#include "report/file/CodePage.h"
#include "report/file/NativeFile.h"
#include "report/query/VisitSummary.h"

#include <QByteArray>

#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace {

// Collects the lines of the file in its code page.
class Lines {
public:
    explicit Lines(CodePage& codePage) : codePage_(codePage) {}

    // Appends one line of fields; leaves out a line with a NULL name, a name the
    // report's lines cannot hold whole, or one over the layout's bound. True when the
    // line was kept.
    bool add(std::initializer_list<VisitSummary::Name> fields) { return add(std::span(fields.begin(), fields.size())); }
    bool add(std::span<const VisitSummary::Name> fields)
    {
        QString line;
        for (const VisitSummary::Name& field : fields) {
            if (!field || field->contains(ReportFileLayout::fieldSeparator) || field->contains(u'\n')
                || field->contains(u'\r') || field->contains(QChar(0)))
                return false;
            if (!line.isEmpty())
                line += ReportFileLayout::fieldSeparator;
            line += *field;
        }
        QByteArray bytes;
        codePage_.append(bytes, line);
        bytes += ReportFileLayout::lineEnd;
        if (bytes.size() > SummaryFileLayout::maxLineBytes)
            return false;
        bytes_ += bytes;
        ++count_;
        return true;
    }

    // The lines so far and the end line that counts them.
    QByteArray finished()
    {
        const qsizetype before = count_;
        add({QString::fromLatin1(SummaryFileLayout::endKind), QString::number(before)});
        return bytes_;
    }

private:
    CodePage& codePage_;
    QByteArray bytes_;
    qsizetype count_ = 0;
};

QString latin1(const char* text)
{
    return QString::fromLatin1(text);
}

QString monthText(QDate month)
{
    return month.toString(QStringLiteral("yyyy-MM"));
}

QString number(qint64 value)
{
    return QString::number(value);
}

} // namespace

SummaryFileWriter::SummaryFileWriter(QString codePage, ReportFile file)
    : codePageName_(std::move(codePage)), file_(std::move(file))
{
}

void SummaryFileWriter::write(const VisitSummary& summary)
{
    CodePage codePage(codePageName_);
    if (!codePage.isValid())
        throw Failure(QStringLiteral("Code page '%1' is not supported").arg(codePageName_));

    Lines lines(codePage);
    lines.add({latin1(SummaryFileLayout::formatKind), latin1(SummaryFileLayout::formatVersion)});
    lines.add({latin1(SummaryFileLayout::monthKind), monthText(summary.month)});
    for (const VisitSummary::SeriesMonth& month : summary.months) {
        const char* source = month.source == VisitSummary::Source::Warehouse ? SummaryFileLayout::warehouseSource
                                                                              : SummaryFileLayout::sheetsSource;
        lines.add({latin1(SummaryFileLayout::seriesMonthKind), monthText(month.month), latin1(source)});
    }
    if (summary.units) {
        for (const VisitSummary::Unit& unit : *summary.units)
            lines.add({latin1(SummaryFileLayout::unitKind), unit.team, unit.cnes, unit.name});
    } else {
        lines.add({latin1(SummaryFileLayout::unitUnavailableKind)});
    }
    if (summary.categories) {
        for (const VisitSummary::Category& category : *summary.categories)
            lines.add({latin1(SummaryFileLayout::categoryKind), category.team, category.professional, category.cbo});
    } else {
        lines.add({latin1(SummaryFileLayout::categoryUnavailableKind)});
    }
    if (summary.outcomes) {
        for (const VisitSummary::Outcomes& outcome : *summary.outcomes)
            lines.add({latin1(SummaryFileLayout::outcomeKind), outcome.team, outcome.professional,
                       number(outcome.done), number(outcome.refused), number(outcome.absent),
                       number(outcome.unknown)});
    } else {
        lines.add({latin1(SummaryFileLayout::outcomeUnavailableKind)});
    }
    if (summary.identified) {
        for (const VisitSummary::Identified& identified : *summary.identified)
            lines.add({latin1(SummaryFileLayout::identifiedKind), identified.team, identified.professional,
                       number(identified.visits)});
    } else {
        lines.add({latin1(SummaryFileLayout::identifiedUnavailableKind)});
    }
    for (const VisitSummary::Grouping grouping : SummaryFileLayout::groupings) {
        const QString name = latin1(SummaryFileLayout::nameOf(grouping));
        if (!summary.groupings) {
            lines.add({latin1(SummaryFileLayout::groupingUnavailableKind), name});
            continue;
        }
        for (const VisitSummary::GroupCount& count : *summary.groupings) {
            if (count.grouping == grouping)
                lines.add({latin1(SummaryFileLayout::groupingKind), name, count.team, count.professional, count.code,
                           number(count.visits)});
        }
    }
    if (summary.coverage) {
        // The households' lines written, whose months follow all the lines.
        std::vector<const VisitSummary::Coverage*> households;
        for (const VisitSummary::Coverage& c : *summary.coverage) {
            // The statement writes micro-areas and counts so; any other is none it knew.
            if (!SummaryFileLayout::isMicroAreaCode(c.microArea) || !SummaryFileLayout::coverageHolds(c.counts)
                || (c.households && !(c.months && SummaryFileLayout::coverageMonthsHold(c.counts, *c.months))))
                continue;
            std::vector<VisitSummary::Name> fields{
                latin1(SummaryFileLayout::coverageKind),
                latin1(c.households ? SummaryFileLayout::householdsObject : SummaryFileLayout::peopleObject), c.team,
                c.microArea, c.professional};
            for (const qint64* value : SummaryFileLayout::fieldsOf(c.counts))
                fields.push_back(number(*value));
            if (lines.add(fields) && c.households)
                households.push_back(&c);
        }
        for (const VisitSummary::Coverage* c : households) {
            std::vector<VisitSummary::Name> fields{latin1(SummaryFileLayout::coverageMonthsKind), c->team,
                                                   c->microArea, c->professional};
            for (const qint64* value : SummaryFileLayout::monthFieldsOf(*c->months))
                fields.push_back(number(*value));
            // The names of its coverage line, which was kept, and counts that the
            // database's names (500 characters at most) leave room for within the
            // layout's bound: kept as that line was.
            lines.add(fields);
        }
    } else {
        lines.add({latin1(SummaryFileLayout::coverageUnavailableKind)});
    }
    for (const VisitSummary::SeriesCount& count : summary.series)
        lines.add({latin1(SummaryFileLayout::seriesKind), monthText(count.month), count.team, count.professional,
                   number(count.visits)});
    const QByteArray bytes = lines.finished();
    if (bytes.size() > SummaryFileLayout::maxFileBytes)
        throw Failure(QStringLiteral("O resumo passaria do tamanho que o servidor aceita (%1 bytes).")
                          .arg(SummaryFileLayout::maxFileBytes));

    NativeFile file = file_.createForWriting();
    int error = file.write(bytes.constData(), bytes.size());
    const int closing = file.close();
    if (error == 0)
        error = closing;
    if (error != 0)
        throw Failure(NativeFile::failureText(error));
}
