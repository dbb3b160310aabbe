#pragma once

#include <QString>

#include <optional>

class ReportFile;

// The last stage of a report: hands the report file that the writer left, and its
// summary when there is one, to the report server and opens the viewer.
class Publisher {
public:
    virtual ~Publisher() = default;

    // Publishes report, and summary first when not null. Raises Failure on the first
    // thing that goes wrong with the report. A summary that could not be sent does not
    // stop the report: the report is published without it, and the returned text says
    // why the summary was not sent (nullopt when it was, or when there was none).
    virtual std::optional<QString> publish(const ReportFile& report, const ReportFile* summary) = 0;

    // The report alone.
    void publish(const ReportFile& report) { publish(report, nullptr); }
};
