#pragma once

#include "report/file/ReportFile.h"

#include <QString>

struct VisitSummary;

// Writes the report's summary file (SummaryFileLayout.h) beside the report, in the
// report's code page, so that its names read exactly as the report's.
class SummaryFileWriter {
public:
    static QString defaultName() { return QStringLiteral("relatorio-resumo.txt"); }

    // codePage: a name CodePage accepts, empty for the system's: the report's.
    explicit SummaryFileWriter(QString codePage, ReportFile file = ReportFile(defaultName()));

    // Writes the whole file in the layout's current version, replacing an earlier one
    // of our own, as ReportFile allows. Lines whose names the report cannot hold whole
    // (NULL, a field separator, a line break; a unit's name too) and lines longer than
    // the layout's bound are left out; each fact the summary does not hold has its
    // "-indisponivel" line instead, one per grouping. Raises Failure
    // ("Code page '%s' is not supported", the file's failures); the file is closed by
    // then.
    void write(const VisitSummary& summary);

    // The file written, to publish.
    const ReportFile& file() const noexcept { return file_; }

private:
    QString codePageName_;
    ReportFile file_;
};
