#pragma once

#include <QString>
#include <QtGlobal>

// Where the FTP client connects and how it logs in.
struct FtpAccount {
    static constexpr quint16 defaultPort = 21;

    QString host;
    quint16 port = defaultPort;
    QString user;
    QString password;
};
