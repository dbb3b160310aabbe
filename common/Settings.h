#pragma once

#include <QString>
#include <QtGlobal>

// Values that come from the per-user settings file rather than from the program.
struct Settings {
    QString databasePassword;
    QString ftpHost;
    QString ftpUsername;
    QString ftpPassword;
    quint16 ftpPort = 21;
    QString siteBaseUrl;
    QString releaseNotesUrl;
    QString contactLine;
    // Empty: the system's code page.
    QString reportCodePage;
};
