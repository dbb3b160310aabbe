#include "report/ReportCommand.h"

#include "common/Failure.h"
#include "common/WholeNumber.h"
#include "report/MessageDisplay.h"
#include "report/query/Competence.h"
#include "report/publish/Publisher.h"
#include "report/file/ReportFile.h"
#include "report/file/ReportWriter.h"
#include "report/file/SummaryFileWriter.h"
#include "report/query/SummaryQuery.h"
#include "report/query/VisitQuery.h"


namespace {

// What the summary adds to the page, for the messages that say it is missing.
const QString summaryContents = QStringLiteral("desfechos das visitas e série de 12 meses");

} // namespace

ReportCommand::ReportCommand(VisitQuery& qr, ReportWriter& writer, SummaryQuery& summaryQuery,
                             SummaryFileWriter& summaryWriter, Publisher& publisher, MessageDisplay& messages)
    : qr_(qr), writer_(writer), summaryQuery_(summaryQuery), summaryWriter_(summaryWriter), publisher_(publisher),
      messages_(messages)
{
}

void ReportCommand::run(const QString& monthText, const QString& yearText)
{
    qr_.close();
    const qint32 month = parseWholeNumber(monthText);
    qr_.setParam(QStringLiteral("mes"), month);
    const qint32 year = parseWholeNumber(yearText);
    qr_.setParam(QStringLiteral("ano"), year);
    const Competence competence(month, year);
    qr_.open();
    qr_.first();

    bool written = false;
    try {
        writer_.create();
        while (!qr_.eof()) {
            writer_.writeRow(qr_.fieldByName(QStringLiteral("dt_ficha")), qr_.fieldByName(QStringLiteral("unidade")),
                             qr_.fieldByName(QStringLiteral("profissional")),
                             qr_.fieldByName(QStringLiteral("count")));
            qr_.next();
        }
        writer_.close();
        written = true;
        QString success = QStringLiteral("Dados recuperados com sucesso! Clique ok e aguarde ser montado o relatório!");
        if (qr_.sheetsStandIn())
            success += QStringLiteral("\nO PEC ainda não processou esta competência: o relatório foi feito com as "
                                      "fichas digitadas.");
        messages_.showMessage(success);
    } catch (const Failure& failure) {
        // The user sees the first failure; one while closing after it adds nothing.
        try {
            writer_.close();
        } catch (const Failure&) {
        }
        messages_.showMessage(failure.message());
    }

    // After the OK, as the message announces: the summary, beside a report written
    // whole, for a month from 1 to 12.
    const bool summaryWanted = written && competence.isCalendarMonth();
    const std::optional<QString> notMade = summaryWanted ? makeSummary(competence) : std::nullopt;
    const bool summaryMade = summaryWanted && !notMade;

    const std::optional<QString> notSent
        = publisher_.publish(writer_.file(), summaryMade ? &summaryWriter_.file() : nullptr);
    if (notMade)
        messages_.showMessage(QStringLiteral("O relatório foi publicado sem o resumo (%1), porque o resumo não pôde "
                                             "ser feito: %2")
                                  .arg(summaryContents, *notMade));
    if (notSent)
        messages_.showMessage(QStringLiteral("O relatório foi publicado sem o resumo (%1), porque o envio do "
                                             "resumo falhou: %2")
                                  .arg(summaryContents, *notSent));
}

std::optional<QString> ReportCommand::makeSummary(const Competence& competence)
{
    try {
        summaryWriter_.write(summaryQuery_.run(competence, qr_.source(), qr_.preparedChoice()));
        return std::nullopt;
    } catch (const Failure& failure) {
        return failure.message();
    }
}
