#include "server/ReportServer.h"

#include "common/ReportAddress.h"
#include "server/BrazilianText.h"
#include "server/CsvExport.h"
#include "server/FreedMemory.h"
#include "server/GuardedTcpServer.h"
#include "server/GzipEncoding.h"
#include "server/ReportFileReader.h"
#include "server/ReportPage.h"
#include "server/ServerPages.h"
#include "server/SummaryFileReader.h"

#include <QDeadlineTimer>
#include <QHttpServerRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <optional>
#include <utility>
#include <variant>

namespace {

using Status = HttpAnswer::Status;
using Reply = ReportServer::Reply;

// Added to the time a file needs to settle before it is read again.
constexpr std::chrono::milliseconds settleMargin{100};

const QByteArray html = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray csvType = QByteArrayLiteral("text/csv; charset=utf-8");

HttpAnswer page(Status status, QByteArray body)
{
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = html;
    answer.body = std::move(body);
    return answer;
}

HttpAnswer notFound()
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

QString notInTheReport()
{
    return QStringLiteral("A equipe ou o profissional pedido não está neste relatório. Volte à página do relatório "
                          "e escolha de novo.");
}

QString notNamedBySummary()
{
    return QStringLiteral("A unidade ou a categoria pedida não está neste relatório, ou o resumo enviado com ele não diz "
                          "a unidade de cada equipe e a categoria de cada profissional. Volte à página do relatório e "
                          "escolha de novo.");
}

QString busy()
{
    return QStringLiteral("O servidor está preparando muitos relatórios agora. Recarregue a página em alguns segundos.");
}

} // namespace

ReportServer::ReportServer(ReportStore store, QObject* parent)
    : QAbstractHttpServer(parent), store_(std::move(store))
{
    workers_.setMaxThreadCount(workerThreads);
}

void ReportServer::serve(GuardedTcpServer* server)
{
    bind(server);
}

namespace {

// The summary uploaded beside a report, when there is one that speaks of it; otherwise
// the short line the page says instead.
struct PageSummary {
    std::optional<ReportSummary> summary;
    QString note;
};

PageSummary summaryFor(const ReportStore& store, const QString& name, const VisitReport& report)
{
    const ReportStore::File file = store.readSummary(name);
    switch (file.status) {
    case ReportStore::Status::NotFound:
        return {std::nullopt, QStringLiteral("Este relatório chegou sem resumo: os desfechos das visitas e a série de "
                                             "12 meses não estão disponíveis.")};
    case ReportStore::Status::TooLarge:
    case ReportStore::Status::Unreadable:
    case ReportStore::Status::Arriving:
        return {std::nullopt, QStringLiteral("O resumo deste relatório não pôde ser lido agora: os desfechos das "
                                             "visitas e a série de 12 meses não são mostrados.")};
    case ReportStore::Status::Found:
        break;
    }
    std::variant<ReportSummary, QString> read = SummaryFileReader::read(file.bytes);
    if (const QString* reason = std::get_if<QString>(&read))
        return {std::nullopt, QStringLiteral("O resumo enviado com este relatório não pôde ser lido (%1) e foi "
                                             "deixado de lado.")
                                  .arg(*reason)};
    if (!SummaryFileReader::matches(std::get<ReportSummary>(read), report))
        return {std::nullopt, QStringLiteral("O resumo enviado com este relatório não confere com ele e foi deixado "
                                             "de lado.")};
    SummaryFileReader::setAsideUnmatchedGroupings(std::get<ReportSummary>(read), report);
    return {std::move(std::get<ReportSummary>(read)), QString()};
}

} // namespace

Reply ReportServer::report(const ReportStore& store, const QString& name, const ReportFilter& filter, bool csv,
                          bool head)
{
    ReportStore::File file = store.read(name);
    switch (file.status) {
    case ReportStore::Status::NotFound:
        return {notFound()};
    case ReportStore::Status::TooLarge:
        return {page(Status::InternalServerError, ServerPages::fileTooLarge(ReportStore::maxFileSize))};
    case ReportStore::Status::Unreadable:
        return {page(Status::InternalServerError, ServerPages::failure())};
    case ReportStore::Status::Arriving: {
        Reply reply{page(Status::ServiceUnavailable, ServerPages::arriving()), file.settlesIn};
        const QByteArray seconds =
            QByteArray::number(qint64(std::chrono::ceil<std::chrono::seconds>(ReportStore::settleTime).count()));
        // Refresh is not in the standard, but every browser reloads the page after it.
        reply.answer.headers = {{"Retry-After", seconds}, {"Refresh", seconds}};
        return reply;
    }
    case ReportStore::Status::Found:
        break;
    }
    std::optional<VisitReport> read = ReportFileReader::read(file.bytes, file.modified);
    file.bytes.clear();
    if (!read)
        return {page(Status::InternalServerError, ServerPages::failure(notAReport()))};
    VisitReport& visits = *read;
    // The summary is matched to the whole report, says whom a unit or category keeps,
    // then is narrowed with it.
    PageSummary summary = csv && !filter.needsSummary() ? PageSummary() : summaryFor(store, name, visits);
    const ReportSummary* whole = summary.summary ? &*summary.summary : nullptr;
    if (!filter.answerable(whole))
        return {page(Status::NotFound, ServerPages::failure(notNamedBySummary()))};
    filter.apply(visits, whole);
    if (summary.summary)
        filter.apply(*summary.summary);
    if (filter.narrowed() && visits.counts.empty())
        return {page(Status::NotFound, ServerPages::failure(notInTheReport()))};
    HttpAnswer answer;
    if (csv) {
        answer.contentType = csvType;
        answer.headers = {{"Content-Disposition", "attachment; filename=\"relatorio-visitas.csv\""}};
        if (!head)
            answer.body = csvExport(visits);
    } else {
        ReportPage report(visits, filter.spreadsheetAddress(name),
                          summary.summary ? &*summary.summary : nullptr, summary.note);
        report.setNarrowing(name, filter);
        if (!report.fits())
            return {page(Status::InternalServerError, ServerPages::failure(tooLargeForAPage()))};
        answer.contentType = html;
        if (!head)
            answer.body = report.html();
    }
    answer.lengthKnown = !head;
    return {answer};
}

bool ReportServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QHttpServerRequest::Method method = request.method();
    const bool head = method == QHttpServerRequest::Method::Head;
    const QString path = request.url().path(QUrl::FullyEncoded);
    const bool csv = path == QStringView(ReportAddress::spreadsheetPath);
    if (!csv && path != QStringView(ReportAddress::pagePath) && path != QLatin1StringView("/")) {
        write(socket, notFound(), head);
        return true;
    }
    if (!head && method != QHttpServerRequest::Method::Get) {
        HttpAnswer answer = page(Status::MethodNotAllowed,
                                 ServerPages::failure(QStringLiteral("Este endereço só aceita pedidos GET e HEAD.")));
        answer.headers = {{"Allow", "GET, HEAD"}};
        write(socket, answer, head);
        return true;
    }
    if (path == QLatin1StringView("/")) {
        write(socket, page(Status::Ok, ServerPages::home()), head);
        return true;
    }
    const QString name = reportName(request.url());
    const std::optional<ReportFilter> filter = ReportFilter::fromQuery(QUrlQuery(request.url()));
    if (name.isEmpty() || !filter) {
        write(socket, notFound(), head);
        return true;
    }
    RequestChannel* channel = RequestChannel::of(socket);
    if (channel == nullptr || pendingReports_ >= maxPendingReports) {
        write(socket, page(Status::ServiceUnavailable, ServerPages::failure(busy())), head);
        return true;
    }
    channel->holdAnswer();
    ++pendingReports_;
    prepare(Job{channel, name, *filter, csv, head, GzipEncoding::accepted(request.value("Accept-Encoding")), false});
    return true;
}

void ReportServer::prepare(Job job)
{
    const QDeadlineTimer queued(queueTimeLimit);
    workers_.start([this, store = store_, job, queued] {
        Reply reply = queued.hasExpired() ? Reply{page(Status::ServiceUnavailable, ServerPages::failure(busy()))}
                                          : report(store, job.name, job.filter, job.csv, job.head);
        // Here rather than on the event loop: the large month's page takes some 20 ms.
        GzipEncoding::apply(reply.answer, job.gzip);
        FreedMemory::release();
        QMetaObject::invokeMethod(
            this,
            [this, job, reply = std::move(reply)] {
                RequestChannel* channel = job.channel.data();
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
                write(channel, reply.answer, job.head);
                channel->answered();
            },
            Qt::QueuedConnection);
    });
}

void ReportServer::write(QTcpSocket* socket, HttpAnswer answer, bool head)
{
    // The connection guard closes the connection after this answer when asked to.
    if (const RequestChannel* channel = RequestChannel::of(socket); channel != nullptr && channel->closesAfterAnswer())
        answer.headers.emplaceBack("Connection", "close");
    socket->write(answer.bytes(!head));
}

void ReportServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // handleRequest answers every request; this is here because the base class asks.
    handleRequest(request, socket);
}
