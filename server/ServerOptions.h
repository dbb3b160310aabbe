#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The command line of quorvel-server:
//   quorvel-server [--root DIR] [--listen ADDRESS:PORT]
// plus --help and --version. parse() only reads the words; whether the folder exists
// and the port is free is checked by the program when it starts.
struct ServerOptions {
    // The FTP user's home on the maker's server: uploads land in
    // defaultRoot/httpdocs/quorvel/.
    static QString defaultRoot() { return QStringLiteral("/srv/quorvel"); }

    enum class Action { Serve, Help, Version, Refuse };

    Action action = Action::Serve;
    QString root = defaultRoot();
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8080;
    QString error;   // with Refuse: what is wrong, in one line

    // args without the program's name.
    static ServerOptions parse(const QStringList& args);
    static QString helpText();
};
