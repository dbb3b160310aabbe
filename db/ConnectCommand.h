#pragma once

class Connection;
class MessageDisplay;
class QString;

// The connect command of the "Conectar" button.
class ConnectCommand {
public:
    ConnectCommand(Connection& conexao, MessageDisplay& messages);

    // Closes the connection, takes the host and port texts, points the library
    // location below the working directory, opens, and tells the user the outcome.
    // Raises Failure for a port text that is not a whole number and for a failed open.
    void run(const QString& hostText, const QString& portText);

private:
    Connection& conexao_;
    MessageDisplay& messages_;
};
