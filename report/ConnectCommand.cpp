#include "report/ConnectCommand.h"

#include "common/WholeNumber.h"
#include "db/ClientLibrary.h"
#include "db/Connection.h"
#include "report/MessageDisplay.h"

#include <utility>

ConnectCommand::ConnectCommand(Connection& conexao, MessageDisplay& messages, QString programFolder)
    : conexao_(conexao), messages_(messages), programFolder_(std::move(programFolder))
{
}

void ConnectCommand::run(const QString& hostText, const QString& portText)
{
    conexao_.close();
    conexao_.settings.HostName = hostText;
    conexao_.settings.Port = parseWholeNumber(portText);
    conexao_.settings.LibLocation = ClientLibrary::locationIn(programFolder_);
    conexao_.open();
    messages_.showMessage(conexao_.isOpen() ? QStringLiteral("Conectou!")
                                            : QStringLiteral("Infelizmente não foi possível conectar no seu banco!"));
}
