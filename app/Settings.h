#pragma once

#include "report/publish/FtpAccount.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// Values that come from the per-user settings file rather than from the program.
struct Settings {
    QString databasePassword;
    QString ftpHost;
    QString ftpUsername;
    QString ftpPassword;
    quint16 ftpPort = FtpAccount::defaultPort;
    FtpAccount::Tls ftpTls = FtpAccount::Tls::Required;
    QList<QByteArray> ftpCertificatePins;
    QString siteBaseUrl;
    QString releaseNotesUrl;
    QString contactLine;
    // Empty: the system's code page.
    QString reportCodePage;

    FtpAccount ftpAccount() const
    {
        return {ftpHost, ftpPort, ftpUsername, ftpPassword, ftpTls, ftpCertificatePins};
    }
};
