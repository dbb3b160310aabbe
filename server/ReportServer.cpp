#include "server/ReportServer.h"

#include "common/ReportAddress.h"
#include "server/BrazilianText.h"
#include "server/CsvExport.h"
#include "server/FreedMemory.h"
#include "server/GuardedTcpServer.h"
#include "server/RequestChannel.h"
#include "server/ReportFileReader.h"
#include "server/ReportPage.h"
#include "server/SafetyHeaders.h"
#include "server/ServerPages.h"

#include <QDeadlineTimer>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

using Status = QHttpServerResponder::StatusCode;
using Reply = ReportServer::Reply;

// Added to the time a file needs to settle before it is read again.
constexpr std::chrono::milliseconds settleMargin{100};

const QByteArray html = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray csvType = QByteArrayLiteral("text/csv; charset=utf-8");

Reply page(Status status, QByteArray body)
{
    Reply reply;
    reply.status = status;
    reply.contentType = html;
    reply.body = std::move(body);
    return reply;
}

Reply notFound()
{
    return page(Status::NotFound, ServerPages::notFound());
}

// The one value of f, when the query has exactly one and it is a report's name.
QString reportName(const QUrl& url)
{
    const QStringList values =
        QUrlQuery(url).allQueryItemValues(QString::fromUtf16(ReportAddress::nameKey), QUrl::FullyDecoded);
    if (values.size() != 1 || !ReportAddress::isReportName(values.front()))
        return QString();
    return values.front();
}

QString notAReport()
{
    return QStringLiteral("O arquivo recebido não parece ser um relatório do Quorvel: mais de %1 linhas "
                          "não puderam ser lidas. Gere e envie o relatório de novo pelo programa.")
        .arg(BrazilianText::number(ReportFileReader::maxSetAsideLines));
}

QString tooLargeForAPage()
{
    return QStringLiteral("Este relatório tem mais equipes, profissionais ou meses do que uma página consegue mostrar "
                          "(mais de %1 linhas de profissionais ou %2 quadros de equipe por mês). Os números estão "
                          "inteiros na planilha: no endereço desta página, troque \"%3?\" por \"%4?\".")
        .arg(BrazilianText::number(ReportPage::maxGridRows), BrazilianText::number(ReportPage::maxGrids),
             QStringView(ReportAddress::pagePath).sliced(1), QStringView(ReportAddress::spreadsheetPath).sliced(1));
}

QString busy()
{
    return QStringLiteral("O servidor está preparando muitos relatórios agora. Recarregue a página em alguns segundos.");
}

} // namespace

ReportServer::ReportServer(ReportStore store, QObject* parent)
    : QAbstractHttpServer(parent), store_(std::move(store))
{
    // Two: one large report at a time per core of a small server, the event loop
    // beside them.
    workers_.setMaxThreadCount(2);
}

void ReportServer::serve(GuardedTcpServer* server)
{
    bind(server);
}

Reply ReportServer::report(const ReportStore& store, const QString& name, bool csv, bool head)
{
    ReportStore::File file = store.read(name);
    switch (file.status) {
    case ReportStore::Status::NotFound:
        return notFound();
    case ReportStore::Status::TooLarge:
        return page(Status::InternalServerError, ServerPages::fileTooLarge(ReportStore::maxFileSize));
    case ReportStore::Status::Unreadable:
        return page(Status::InternalServerError, ServerPages::failure());
    case ReportStore::Status::Arriving: {
        Reply reply = page(Status::ServiceUnavailable, ServerPages::arriving());
        reply.settlesIn = file.settlesIn;
        reply.retryAfter = std::chrono::ceil<std::chrono::seconds>(ReportStore::settleTime);
        return reply;
    }
    case ReportStore::Status::Found:
        break;
    }
    const std::optional<VisitReport> read = ReportFileReader::read(file.bytes, file.modified);
    file.bytes.clear();
    if (!read)
        return page(Status::InternalServerError, ServerPages::failure(notAReport()));
    const VisitReport& visits = *read;
    Reply reply;
    if (csv) {
        reply.contentType = csvType;
        reply.contentDisposition = QByteArrayLiteral("attachment; filename=\"relatorio-visitas.csv\"");
        if (!head)
            reply.body = csvExport(visits);
    } else {
        const ReportPage report(visits, ReportAddress::spreadsheetAddressFromPage(name));
        if (!report.fits())
            return page(Status::InternalServerError, ServerPages::failure(tooLargeForAPage()));
        reply.contentType = html;
        if (!head)
            reply.body = report.html();
    }
    reply.lengthKnown = !head;
    return reply;
}

bool ReportServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QString path = request.url().path(QUrl::FullyEncoded);
    const bool csv = path == QStringView(ReportAddress::spreadsheetPath);
    if (!csv && path != QStringView(ReportAddress::pagePath) && path != QLatin1StringView("/")) {
        write(request, socket, notFound());
        return true;
    }
    const QHttpServerRequest::Method method = request.method();
    const bool head = method == QHttpServerRequest::Method::Head;
    if (!head && method != QHttpServerRequest::Method::Get) {
        Reply reply = page(Status::MethodNotAllowed,
                           ServerPages::failure(QStringLiteral("Este endereço só aceita pedidos GET e HEAD.")));
        reply.allow = QByteArrayLiteral("GET, HEAD");
        write(request, socket, reply);
        return true;
    }
    if (path == QLatin1StringView("/")) {
        write(request, socket, page(Status::Ok, ServerPages::home()));
        return true;
    }
    const QString name = reportName(request.url());
    if (name.isEmpty()) {
        write(request, socket, notFound());
        return true;
    }
    auto* channel = dynamic_cast<RequestChannel*>(socket);
    if (channel == nullptr || pendingReports_ >= maxPendingReports) {
        write(request, socket, page(Status::ServiceUnavailable, ServerPages::failure(busy())));
        return true;
    }

    // Qt's server keeps one request object per connection, and the channel hands over
    // no other request until answered(): both outlive the work.
    channel->holdAnswer();
    ++pendingReports_;
    prepare(Job{&request, QPointer<QTcpSocket>(socket), name, csv, head, false});
    return true;
}

void ReportServer::prepare(Job job)
{
    const QDeadlineTimer queued(queueTimeLimit);
    workers_.start([this, store = store_, job, queued] {
        Reply reply = queued.hasExpired() ? page(Status::ServiceUnavailable, ServerPages::failure(busy()))
                                          : report(store, job.name, job.csv, job.head);
        FreedMemory::release();
        QMetaObject::invokeMethod(
            this,
            [this, job, reply = std::move(reply)] {
                auto* channel = dynamic_cast<RequestChannel*>(job.socket.data());
                if (channel == nullptr || channel->state() != QAbstractSocket::ConnectedState) {
                    --pendingReports_;
                    return; // the client went away
                }
                if (reply.settlesIn > std::chrono::milliseconds::zero() && !job.lastTry) {
                    Job again = job;
                    again.lastTry = true;
                    // Precise: a coarse timer may fire early, before the file settled.
                    QTimer::singleShot(reply.settlesIn + settleMargin, Qt::PreciseTimer, this,
                                       [this, again] { prepare(again); });
                    return;
                }
                --pendingReports_;
                write(*job.request, channel, reply);
                channel->answered();
            },
            Qt::QueuedConnection);
    });
}

void ReportServer::write(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(reply.status);
    responder.writeHeader("Content-Type", reply.contentType);
    if (reply.lengthKnown)
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [name, value] : SafetyHeaders::all())
        responder.writeHeader(name, value);
    if (!reply.allow.isEmpty())
        responder.writeHeader("Allow", reply.allow);
    if (!reply.contentDisposition.isEmpty())
        responder.writeHeader("Content-Disposition", reply.contentDisposition);
    if (reply.retryAfter > std::chrono::seconds::zero()) {
        const QByteArray seconds = QByteArray::number(qint64(reply.retryAfter.count()));
        responder.writeHeader("Retry-After", seconds);
        // Not in the standard, but every browser reloads the page after it.
        responder.writeHeader("Refresh", seconds);
    }
    // The connection guard closes the connection after this answer when asked to.
    const auto* channel = dynamic_cast<const RequestChannel*>(socket);
    if (channel != nullptr && channel->closesAfterAnswer())
        responder.writeHeader("Connection", "close");
    // HEAD: the headers of GET; an empty write still ends the headers.
    if (request.method() == QHttpServerRequest::Method::Head)
        responder.writeBody(reply.body.constData(), 0);
    else
        responder.writeBody(reply.body);
}

void ReportServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // handleRequest answers every request; this is here because the base class asks.
    handleRequest(request, socket);
}
