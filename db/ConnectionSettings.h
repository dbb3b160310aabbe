#pragma once

#include "common/Defaults.h"

#include <QString>

// The settings of the connection `conexao`, named as its properties. The connect
// command changes HostName, Port and LibLocation; the rest keep their defaults.
struct ConnectionSettings {
    QString HostName = QStringLiteral("localhost");
    int Port = esusDatabasePort; // 0: PostgreSQL's standard port
    QString Database = QStringLiteral("esus");
    QString User = QStringLiteral("postgres");
    QString Password;
    QString LibLocation; // empty: the library is found by its file name
};
