#pragma once

#include "server/HttpAnswer.h"
#include "server/ReportFilter.h"
#include "server/ReportStore.h"
#include "server/RequestChannel.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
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
// other request meanwhile (the sequence is in GuardedTcpServer.h). At most
// maxPendingReports wait or run at once; beyond that,
// or after waiting queueTimeLimit, a request gets the "busy" page (503). The work and
// memory of one are bounded by the size limit of a report file and ReportPage's
// limits. HEAD reads and checks the file but builds no body, and says no length.
//
// A report still arriving (ReportStore) is read again once it should have settled;
// if it is still arriving then, the page says so and the browser reloads it by itself.
//
// Why workers: every page of a month, the overview that a month of more teams than
// ReportPage::maxTeamSections gets as much as a team's own page, is built from the
// whole file, which must be read and checked before anything is shown.
class ReportServer : public QAbstractHttpServer {
public:
    struct Reply {
        HttpAnswer answer;
        // The report is still arriving: ask again after this (zero: no need).
        std::chrono::milliseconds settlesIn{0};
    };

    static constexpr int maxPendingReports = 8;
    static constexpr std::chrono::seconds queueTimeLimit{20};
    // One large report at a time per core of a small server, the event loop beside them.
    static constexpr int workerThreads = 2;

    explicit ReportServer(ReportStore store, QObject* parent = nullptr);

    // Serves the connections of server, which must be listening; takes it over.
    void serve(GuardedTcpServer* server);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // The report called name as a page or spreadsheet, narrowed by filter; on a worker
    // thread.
    static Reply report(const ReportStore& store, const QString& name, const ReportFilter& filter, bool csv,
                        bool head);
    // What answering a report takes, copied from the request: the channel hands over
    // no other request until answered(), and the work needs nothing of Qt's request.
    struct Job {
        QPointer<RequestChannel> channel;
        QString name;
        ReportFilter filter;
        bool csv = false;
        bool head = false;
        bool gzip = false; // the client accepts a gzipped answer
        bool lastTry = false;
    };
    // Prepares job's answer on a worker and writes it on the event loop.
    void prepare(Job job);
    static void write(QTcpSocket* socket, HttpAnswer answer, bool head);

    ReportStore store_;
    int pendingReports_ = 0;
    // Last: waits for its workers before anything else of this server goes.
    QThreadPool workers_;
};
