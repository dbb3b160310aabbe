#pragma once

class MessageDisplay;
class Publisher;
class QString;
class ReportWriter;
class VisitQuery;

// The report command of the "Criar Relatório" button: runs the visit query for the
// competence, writes the report file and publishes it.
class ReportCommand {
public:
    ReportCommand(VisitQuery& qr, ReportWriter& writer, Publisher& publisher, MessageDisplay& messages);

    // The success message has a second line when the warehouse had not processed the
    // month and the typed sheets stood in.
    // Raises Failure for the preparation (the parse, the query) and publishing; a
    // Failure while writing is shown as a message and publishing still follows.
    void run(const QString& monthText, const QString& yearText);

private:
    VisitQuery& qr_;
    ReportWriter& writer_;
    Publisher& publisher_;
    MessageDisplay& messages_;
};
