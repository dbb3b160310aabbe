#pragma once

#include <QString>

#include <optional>

class Competence;
class MessageDisplay;
class Publisher;
class ReportWriter;
class SummaryFileWriter;
class SummaryQuery;
class VisitQuery;

// The report command of the "Criar Relatório" button: runs the visit query for the
// competence, writes the report file and its summary, and publishes both.
class ReportCommand {
public:
    ReportCommand(VisitQuery& qr, ReportWriter& writer, SummaryQuery& summaryQuery, SummaryFileWriter& summaryWriter,
                  Publisher& publisher, MessageDisplay& messages);

    // The success message is shown as soon as the report file is closed, with a second
    // line when the warehouse had not processed the month and the typed sheets stood
    // in. The summary is made after its OK, before publishing, and only beside a report
    // written whole, for a month from 1 to 12; a summary that could not be made or sent
    // gets a message of its own after publishing.
    // Raises Failure for the preparation (the parse, the query) and publishing; a
    // Failure while writing is shown as a message and publishing still follows.
    void run(const QString& monthText, const QString& yearText);

private:
    // Makes the summary file of a calendar month; nullopt when it was made, else the
    // reason it was not.
    std::optional<QString> makeSummary(const Competence& competence);

    VisitQuery& qr_;
    ReportWriter& writer_;
    SummaryQuery& summaryQuery_;
    SummaryFileWriter& summaryWriter_;
    Publisher& publisher_;
    MessageDisplay& messages_;
};
