#pragma once

#include "server/ReportStore.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <chrono>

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
//
// "/", 404 and 405 are answered at once. A report's page or spreadsheet is prepared
// on a small pool of worker threads, so that a large file never keeps other clients
// waiting, and written on the event loop when ready; its connection hands over no
// other request meanwhile. At most maxPendingReports wait or run at once; beyond that,
// or after waiting queueTimeLimit, a request gets the "busy" page (503). The work and
// memory of one are bounded by the size limit of a report file and ReportPage's
// limits. HEAD reads and checks the file but builds no body, and says no length.
//
// A report still arriving (ReportStore) is read again once it should have settled;
// if it is still arriving then, the page says so and the browser reloads it by itself.
//
// Why workers rather than a page bounded by design (a summary with a page per team):
// a month of a large municipality fits one page, which is what coordinators print,
// and the file must be read and checked whole before anything is shown anyway.
class ReportServer : public QAbstractHttpServer {
public:
    struct Reply {
        QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
        QByteArray contentType;
        QByteArray body;
        QByteArray allow;               // for 405
        QByteArray contentDisposition;  // for downloads
        bool lengthKnown = true;        // false: HEAD of a body not built
        // The report is still arriving: ask again after this (zero: no need). The
        // browser reloads the page by itself after retryAfter.
        std::chrono::milliseconds settlesIn{0};
        std::chrono::seconds retryAfter{0};
    };

    static constexpr int maxPendingReports = 8;
    static constexpr std::chrono::seconds queueTimeLimit{20};

    explicit ReportServer(ReportStore store, QObject* parent = nullptr);

    // Serves the connections of server, which must be listening; takes it over.
    void serve(GuardedTcpServer* server);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // The report called name as a page or spreadsheet; on a worker thread.
    static Reply report(const ReportStore& store, const QString& name, bool csv, bool head);
    struct Job {
        const QHttpServerRequest* request; // Qt's server keeps one per connection
        QPointer<QTcpSocket> socket;
        QString name;
        bool csv = false;
        bool head = false;
        bool lastTry = false;
    };
    // Prepares job's answer on a worker and writes it on the event loop.
    void prepare(Job job);
    void write(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply);

    ReportStore store_;
    int pendingReports_ = 0;
    // Last: waits for its workers before anything else of this server goes.
    QThreadPool workers_;
};
