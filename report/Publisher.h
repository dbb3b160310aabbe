#pragma once

class QString;

// The last stage of a report: hands the local report file to the report server and
// opens the viewer. Raises Failure on the first thing that goes wrong.
class Publisher {
public:
    virtual ~Publisher() = default;
    virtual void publish(const QString& localFileName) = 0;
};
