#include "db/ConnectCommand.h"

#include "common/MessageDisplay.h"
#include "common/WholeNumber.h"
#include "db/ClientLibrary.h"
#include "db/Connection.h"

#include <QDir>
#include <QString>

ConnectCommand::ConnectCommand(Connection& conexao, MessageDisplay& messages)
    : conexao_(conexao), messages_(messages)
{
}

void ConnectCommand::run(const QString& hostText, const QString& portText)
{
    conexao_.close();
    conexao_.settings.HostName = hostText;
    conexao_.settings.Port = parseWholeNumber(portText);
    conexao_.settings.LibLocation = ClientLibrary::locationBelow(QDir::currentPath());
    conexao_.open();
    messages_.showMessage(conexao_.isOpen() ? QStringLiteral("Conectou!")
                                            : QStringLiteral("Infelizmente não foi possível conectar no seu banco!"));
}
