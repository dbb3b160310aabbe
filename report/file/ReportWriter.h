#pragma once

class QVariant;
class ReportFile;

// Writes the lines of a report: create once, one row per result row, close once.
// Every operation raises Failure; after a failure the file is closed already.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;
    virtual void create() = 0;
    virtual void writeRow(const QVariant& date, const QVariant& team, const QVariant& professional,
                          const QVariant& count) = 0;
    // Does nothing when the file is not open.
    virtual void close() = 0;
    // The file to publish: the one create made, or, when create failed, the name only.
    virtual ReportFile file() const = 0;
};
