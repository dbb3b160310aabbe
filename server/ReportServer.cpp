#include "server/ReportServer.h"

#include "server/CsvExport.h"
#include "server/GuardedTcpServer.h"
#include "server/RequestChannel.h"
#include "server/ReportFileReader.h"
#include "server/ReportName.h"
#include "server/ReportPage.h"
#include "server/SafetyHeaders.h"
#include "server/ServerPages.h"

#include <QHttpServerRequest>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

namespace {

using Status = QHttpServerResponder::StatusCode;
using Reply = ReportServer::Reply;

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
        QUrlQuery(url).allQueryItemValues(QStringLiteral("f"), QUrl::FullyDecoded);
    if (values.size() != 1 || !isReportName(values.front()))
        return QString();
    return values.front();
}

QString notAReport()
{
    return QStringLiteral("O arquivo recebido não parece ser um relatório do Quorvel: mais de %1 linhas "
                          "não puderam ser lidas. Gere e envie o relatório de novo pelo programa.")
        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qint64(ReportFileReader::maxSetAsideLines)));
}

} // namespace

ReportServer::ReportServer(ReportStore store, QObject* parent)
    : QAbstractHttpServer(parent), store_(std::move(store))
{
}

void ReportServer::serve(GuardedTcpServer* server)
{
    bind(server);
}

Reply ReportServer::answer(QHttpServerRequest::Method method, const QUrl& url) const
{
    const QString path = url.path(QUrl::FullyEncoded);
    enum class Route { Home, Page, Csv };
    Route route = Route::Home;
    if (path == QLatin1StringView("/"))
        route = Route::Home;
    else if (path == QLatin1StringView("/quorvel"))
        route = Route::Page;
    else if (path == QLatin1StringView("/quorvel/csv"))
        route = Route::Csv;
    else
        return notFound();

    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
        Reply reply = page(Status::MethodNotAllowed,
                           ServerPages::failure(QStringLiteral("Este endereço só aceita pedidos GET e HEAD.")));
        reply.allow = QByteArrayLiteral("GET, HEAD");
        return reply;
    }
    switch (route) {
    case Route::Home:
        return page(Status::Ok, ServerPages::home());
    case Route::Page:
        return report(url, false);
    case Route::Csv:
        return report(url, true);
    }
    return notFound();
}

Reply ReportServer::report(const QUrl& url, bool csv) const
{
    const QString name = reportName(url);
    if (name.isEmpty())
        return notFound();
    ReportStore::File file = store_.read(name);
    switch (file.status) {
    case ReportStore::Status::NotFound:
        return notFound();
    case ReportStore::Status::TooLarge:
        return page(Status::InternalServerError, ServerPages::fileTooLarge(ReportStore::maxFileSize));
    case ReportStore::Status::Unreadable:
        return page(Status::InternalServerError, ServerPages::failure());
    case ReportStore::Status::Found:
        break;
    }
    const std::optional<VisitReport> read = ReportFileReader::read(file.bytes, file.modified);
    file.bytes.clear();
    if (!read)
        return page(Status::InternalServerError, ServerPages::failure(notAReport()));
    const VisitReport& visits = *read;
    if (!csv) {
        // Relative, so that the link still works behind a proxy that adds a prefix.
        const QString spreadsheet = QStringLiteral("quorvel/csv?f=") + name;
        return page(Status::Ok, ReportPage(visits, spreadsheet).html());
    }
    Reply reply;
    reply.contentType = csvType;
    reply.body = csvExport(visits);
    reply.contentDisposition = QByteArrayLiteral("attachment; filename=\"relatorio-visitas.csv\"");
    return reply;
}

bool ReportServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const Reply reply = answer(request.method(), request.url());
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(reply.status);
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [name, value] : SafetyHeaders::all())
        responder.writeHeader(name, value);
    if (!reply.allow.isEmpty())
        responder.writeHeader("Allow", reply.allow);
    if (!reply.contentDisposition.isEmpty())
        responder.writeHeader("Content-Disposition", reply.contentDisposition);
    // The connection guard closes the connection after this answer when asked to.
    const auto* channel = dynamic_cast<const RequestChannel*>(socket);
    if (channel != nullptr && channel->closesAfterAnswer())
        responder.writeHeader("Connection", "close");
    // HEAD: the headers of GET; an empty write still ends the headers.
    if (request.method() == QHttpServerRequest::Method::Head)
        responder.writeBody(reply.body.constData(), 0);
    else
        responder.writeBody(reply.body);
    return true;
}

void ReportServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // handleRequest answers every request; this is here because the base class asks.
    handleRequest(request, socket);
}
