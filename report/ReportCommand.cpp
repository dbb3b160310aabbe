#include "report/ReportCommand.h"

#include "common/Failure.h"
#include "common/WholeNumber.h"
#include "db/MessageDisplay.h"
#include "report/Publisher.h"
#include "report/ReportFile.h"
#include "report/ReportWriter.h"
#include "report/VisitQuery.h"

#include <QString>

ReportCommand::ReportCommand(VisitQuery& qr, ReportWriter& writer, Publisher& publisher, MessageDisplay& messages)
    : qr_(qr), writer_(writer), publisher_(publisher), messages_(messages)
{
}

void ReportCommand::run(const QString& monthText, const QString& yearText)
{
    qr_.close();
    qr_.setParam(QStringLiteral("mes"), parseWholeNumber(monthText));
    qr_.setParam(QStringLiteral("ano"), parseWholeNumber(yearText));
    qr_.open();
    qr_.first();

    try {
        writer_.create();
        while (!qr_.eof()) {
            writer_.writeRow(qr_.fieldByName(QStringLiteral("dt_ficha")), qr_.fieldByName(QStringLiteral("unidade")),
                             qr_.fieldByName(QStringLiteral("profissional")),
                             qr_.fieldByName(QStringLiteral("count")));
            qr_.next();
        }
        writer_.close();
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

    publisher_.publish(writer_.file());
}
