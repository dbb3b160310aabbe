#pragma once

class ReportFile;

// The last stage of a report: hands the report file that the writer left to the
// report server and opens the viewer. Raises Failure on the first thing that goes wrong.
class Publisher {
public:
    virtual ~Publisher() = default;
    virtual void publish(const ReportFile& file) = 0;
};
