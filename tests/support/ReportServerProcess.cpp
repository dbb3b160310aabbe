#include "support/ReportServerProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <grp.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int startTimeLimitMs = 10000;
constexpr int stopTimeLimitMs = 10000;

} // namespace

QString ReportServerProcess::program()
{
    return QStringLiteral(QUORVEL_SERVER_PROGRAM);
}

ReportServerProcess::ReportServerProcess(const QString& root, std::optional<Account> account,
                                         std::optional<rlim_t> descriptorLimit)
    : root_(root.isEmpty() ? temporaryRoot_.path() : root)
{
    if (root.isEmpty() && (!temporaryRoot_.isValid() || !QDir(root_).mkpath(QStringLiteral("httpdocs/quorvel"))))
        throw std::runtime_error("cannot make the report server's root");
    // In the child, before the program starts; it ends at once if it cannot.
    process_.setChildProcessModifier([account, descriptorLimit] {
        if (descriptorLimit) {
            const struct rlimit limit {*descriptorLimit, *descriptorLimit};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                ::_exit(126);
        }
        if (account &&
            (::setgroups(0, nullptr) != 0 || ::setgid(account->group) != 0 || ::setuid(account->user) != 0))
            ::_exit(126);
    });
    process_.start(program(), {QStringLiteral("--root"), root_, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    if (!process_.waitForStarted(startTimeLimitMs))
        throw std::runtime_error("cannot start quorvel-server: " + process_.errorString().toStdString());
    // The program prints its address once it listens.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(startTimeLimitMs))
            throw std::runtime_error("quorvel-server did not start: " + process_.readAllStandardError().toStdString());
    }
    const QString line = QString::fromUtf8(process_.readLine());
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(R"(http://127\.0\.0\.1:(\d+)/)")).match(line);
    bool ok = false;
    port_ = match.captured(1).toUShort(&ok);
    if (!ok)
        throw std::runtime_error("quorvel-server did not say its port: " + line.toStdString());
}

ReportServerProcess::~ReportServerProcess()
{
    process_.terminate();
    if (!process_.waitForFinished(stopTimeLimitMs)) {
        process_.kill();
        process_.waitForFinished(stopTimeLimitMs);
    }
}

QString ReportServerProcess::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString ReportServerProcess::reportsFolder() const
{
    return QDir(root_).filePath(QStringLiteral("httpdocs/quorvel"));
}

void ReportServerProcess::store(const QString& name, const QByteArray& bytes) const
{
    QFile file(QDir(reportsFolder()).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot store " + name.toStdString());
}

QByteArray ReportServerProcess::errors()
{
    return process_.readAllStandardError();
}

ReportServerProcess::Run ReportServerProcess::run(const QStringList& args)
{
    QProcess process;
    process.start(program(), args);
    if (!process.waitForFinished(startTimeLimitMs)) {
        process.kill();
        process.waitForFinished(stopTimeLimitMs);
        throw std::runtime_error("quorvel-server did not end");
    }
    return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               process.readAllStandardOutput(), process.readAllStandardError()};
}
