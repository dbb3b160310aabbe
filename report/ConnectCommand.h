#pragma once

#include <QString>

class Connection;
class MessageDisplay;

// The connect command of the "Conectar" button.
class ConnectCommand {
public:
    // `programFolder`: the folder of the program file, below which the client library lies.
    ConnectCommand(Connection& conexao, MessageDisplay& messages, QString programFolder);

    // Closes the connection, takes the host and port texts, points the library
    // location below the program folder, opens, and tells the user the outcome.
    // Raises Failure for a port text that is not a whole number and for a failed open.
    void run(const QString& hostText, const QString& portText);

private:
    Connection& conexao_;
    MessageDisplay& messages_;
    QString programFolder_;
};
