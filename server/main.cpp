// quorvel-server: reads the command line, listens, serves until stopped.
#include "common/Version.h"
#include "server/DescriptorLimit.h"
#include "server/FreedMemory.h"
#include "server/GuardedTcpServer.h"
#include "server/ReportServer.h"
#include "server/ReportStore.h"
#include "server/ServerOptions.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int badUsage = 2;

int refuse(const QString& message)
{
    std::fprintf(stderr, "quorvel-server: %s\n(see quorvel-server --help)\n", qUtf8Printable(message));
    return badUsage;
}

} // namespace

int main(int argc, char** argv)
{
    FreedMemory::returnToSystem();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-server"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(quorvelVersion));

    const ServerOptions options = ServerOptions::parse(QCoreApplication::arguments().mid(1));
    switch (options.action) {
    case ServerOptions::Action::Help:
        std::fputs(qUtf8Printable(ServerOptions::helpText()), stdout);
        return 0;
    case ServerOptions::Action::Version:
        std::printf("quorvel-server %s\n", quorvelVersion);
        return 0;
    case ServerOptions::Action::Refuse:
        return refuse(options.error);
    case ServerOptions::Action::Serve:
        break;
    }

    // Each connection holds a descriptor; the soft limit (often 1,024) is not the
    // machine's. Some are kept for reading reports and for Qt's own.
    constexpr rlim_t reservedDescriptors = 16;
    const rlim_t descriptors = DescriptorLimit::raiseToHard();
    GuardedTcpServer::Limits limits;
    if (descriptors != rlim_t(-1) && descriptors > 2 * reservedDescriptors)
        limits.maxConnections = qsizetype(std::min<rlim_t>(descriptors - reservedDescriptors, GuardedTcpServer::Limits::mostConnections));

    const ReportStore store(options.root);
    if (!QFileInfo(store.folder()).isDir())
        return refuse(QStringLiteral("the reports' folder %1 does not exist (is --root the FTP user's home?)")
                          .arg(store.folder()));

    auto* listener = new GuardedTcpServer(limits);
    if (!listener->listen(options.address, options.port)) {
        const QString error = listener->errorString();
        delete listener;
        return refuse(QStringLiteral("cannot listen on %1 port %2: %3")
                          .arg(options.address.toString())
                          .arg(options.port)
                          .arg(error));
    }
    ReportServer server(store);
    server.serve(listener);

    // Tests and scripts read the port from this line when they asked for port 0.
    const bool ipv6 = listener->serverAddress().protocol() == QAbstractSocket::IPv6Protocol;
    const QString host = ipv6 ? u'[' + listener->serverAddress().toString() + u']'
                              : listener->serverAddress().toString();
    std::printf("quorvel-server %s: reports from %s at http://%s:%u/\n", quorvelVersion,
                qUtf8Printable(store.folder()), qUtf8Printable(host), unsigned(listener->serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
