#include "support/HeadlessChromium.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <stdexcept>

namespace {

// Chromium's first start in a fresh profile takes several seconds on a busy machine.
constexpr int runTimeLimitMs = 120000;

// The URLs of requests made for a page of the given origin, from a Chromium net log:
// each request's start event names the site it was made for.
QStringList requestsForSite(const QByteArray& netLog, const QString& site)
{
    const QJsonObject log = QJsonDocument::fromJson(netLog).object();
    const int startJob = log.value(QLatin1StringView("constants")).toObject()
                             .value(QLatin1StringView("logEventTypes")).toObject()
                             .value(QLatin1StringView("URL_REQUEST_START_JOB")).toInt(-1);
    if (startJob < 0)
        throw std::runtime_error("Chromium's net log has no request events");
    QStringList urls;
    for (const QJsonValue& value : log.value(QLatin1StringView("events")).toArray()) {
        const QJsonObject event = value.toObject();
        if (event.value(QLatin1StringView("type")).toInt() != startJob)
            continue;
        const QJsonObject params = event.value(QLatin1StringView("params")).toObject();
        if (params.value(QLatin1StringView("network_isolation_key")).toString().startsWith(site))
            urls << params.value(QLatin1StringView("url")).toString();
    }
    return urls;
}

} // namespace

HeadlessChromium::HeadlessChromium()
{
    if (!folder_.isValid())
        throw std::runtime_error("cannot make a folder for Chromium");
}

QByteArray HeadlessChromium::run(const QStringList& args, const QString& address)
{
    ++runs_;
    const QString netLog = folder_.filePath(QStringLiteral("net-%1.json").arg(runs_));
    QStringList all{QStringLiteral("--headless"),
                    QStringLiteral("--no-sandbox"),
                    QStringLiteral("--disable-gpu"),
                    QStringLiteral("--no-first-run"),
                    QStringLiteral("--disable-background-networking"),
                    QStringLiteral("--disable-component-update"),
                    QStringLiteral("--disable-sync"),
                    QStringLiteral("--user-data-dir=") + folder_.filePath(QStringLiteral("profile-%1").arg(runs_)),
                    // Loopback only: every host name fails to resolve.
                    QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1"),
                    QStringLiteral("--log-net-log=") + netLog};
    all << args << address;
    QProcess process;
    process.start(program(), all);
    if (!process.waitForFinished(runTimeLimitMs)) {
        process.kill();
        process.waitForFinished(runTimeLimitMs);
        throw std::runtime_error("Chromium did not end in time");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("Chromium failed: " + process.readAllStandardError().toStdString());

    QFile log(netLog);
    if (!log.open(QIODevice::ReadOnly))
        throw std::runtime_error("Chromium wrote no net log");
    const qsizetype pathStart = address.indexOf(u'/', address.indexOf(QLatin1StringView("//")) + 2);
    QString site = address.left(pathStart);
    site = site.left(site.lastIndexOf(u':')); // the site has no port
    pageRequests_ = requestsForSite(log.readAll(), site);
    return process.readAllStandardOutput();
}

QByteArray HeadlessChromium::dumpDom(const QString& address)
{
    return run({QStringLiteral("--dump-dom")}, address);
}

void HeadlessChromium::screenshot(const QString& address, const QString& pngPath, QSize window)
{
    run({QStringLiteral("--screenshot=") + pngPath,
         QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()),
         QStringLiteral("--hide-scrollbars")},
        address);
}

void HeadlessChromium::printToPdf(const QString& address, const QString& pdfPath, bool browserHeaderAndFooter)
{
    QStringList arguments{QStringLiteral("--print-to-pdf=") + pdfPath};
    if (!browserHeaderAndFooter)
        arguments << QStringLiteral("--no-pdf-header-footer");
    run(arguments, address);
}
