#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The server's short pages, in the report page's look and in plain Portuguese: what
// the server is, a page that does not exist, a report too large to open, a failure.
// Self-contained HTML as UTF-8, no script; every text passed in is escaped.
class ServerPages {
public:
    // "/": what this server is and how a report is reached. It names no report.
    static QByteArray home();

    // Every address that leads nowhere, including a report name that is not one.
    static QByteArray notFound();

    // A report file larger than limitBytes, the most this server opens.
    static QByteArray fileTooLarge(qint64 limitBytes);

    // A report file still being uploaded.
    static QByteArray arriving();

    // A failure on the server's side. detail: one sentence for the reader, or empty.
    static QByteArray failure(const QString& detail = QString());
};
