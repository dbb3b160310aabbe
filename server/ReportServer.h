#pragma once

#include "server/ReportStore.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QList>

class GuardedTcpServer;
class QUrl;

// The report server's routes:
//   GET /                  what the server is (it lists no reports)
//   GET /quorvel?f=NAME    the report page of the upload NAME
//   GET /quorvel/csv?f=NAME  the same counts for spreadsheets
// Every other path is 404; HEAD is GET without the body, another method on these
// paths 405. A NAME that is not a
// remote name as the desktop program makes it is 404 before anything touches the file
// system. Every answer carries the same safety headers (see README, "Report server").
//
// It serves the requests a GuardedTcpServer hands it, one at a time; that server also
// closes the connection after an answer when the request asked for it.
// Each request is answered at once on the event loop; its work is bounded by the size
// limit of a report file.
class ReportServer : public QAbstractHttpServer {
public:
    struct Reply {
        QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
        QByteArray contentType;
        QByteArray body;
        QByteArray allow;               // for 405
        QByteArray contentDisposition;  // for downloads
    };

    explicit ReportServer(ReportStore store, QObject* parent = nullptr);

    // Serves the connections of server, which must be listening; takes it over.
    void serve(GuardedTcpServer* server);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // The answer to a request, without writing it.
    Reply answer(QHttpServerRequest::Method method, const QUrl& url) const;
    Reply report(const QUrl& url, bool csv) const;

    ReportStore store_;
};
