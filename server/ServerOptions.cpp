#include "server/ServerOptions.h"

#include <algorithm>
#include <optional>

namespace {

struct Endpoint {
    QHostAddress address;
    quint16 port = 0;
};

// "ADDRESS:PORT", with an IPv6 address in brackets ("[::1]:8080"). Port 0 asks the
// system for a free one.
std::optional<Endpoint> parseEndpoint(const QString& text)
{
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(u':'))
        return std::nullopt;
    const QString portText = text.mid(colon + 1);
    bool ok = !portText.isEmpty()
        && std::all_of(portText.begin(), portText.end(), [](QChar c) { return c.isDigit(); });
    const uint port = ok ? portText.toUInt(&ok) : 0;
    Endpoint endpoint;
    if (!ok || port > 65535 || !endpoint.address.setAddress(host))
        return std::nullopt;
    endpoint.port = quint16(port);
    return endpoint;
}

} // namespace

QString ServerOptions::helpText()
{
    return QStringLiteral(
               "Usage: quorvel-server [--root DIR] [--listen ADDRESS:PORT]\n"
               "\n"
               "Serves the visit reports that the Quorvel desktop program uploads by FTP.\n"
               "A report uploaded as DIR/httpdocs/quorvel/NAME is shown at\n"
               "http://ADDRESS:PORT/quorvel?f=NAME and, for spreadsheets, at\n"
               "http://ADDRESS:PORT/quorvel/csv?f=NAME.\n"
               "\n"
               "  --root DIR             the FTP user's home folder, which holds httpdocs/quorvel/\n"
               "                         (default: %1)\n"
               "  --listen ADDRESS:PORT  where to accept connections (default: 127.0.0.1:8080;\n"
               "                         [::1]:8080 for IPv6; port 0 picks a free port)\n"
               "  --help                 show this text\n"
               "  --version              show the version\n"
               "\n"
               "Exit status: 0 after --help or --version, 2 for a bad option, a missing\n"
               "folder or an address that cannot be listened on.\n")
        .arg(defaultRoot());
}

ServerOptions ServerOptions::parse(const QStringList& args)
{
    ServerOptions options;
    const auto refuse = [&options](const QString& why) {
        options.action = Action::Refuse;
        options.error = why;
        return options;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString name = arg;
        std::optional<QString> value;
        const qsizetype equals = arg.indexOf(u'=');
        if (arg.startsWith(QLatin1StringView("--")) && equals > 0) {
            name = arg.left(equals);
            value = arg.mid(equals + 1);
        }
        if (name == QLatin1StringView("--help") && !value) {
            options.action = Action::Help;
            return options;
        }
        if (name == QLatin1StringView("--version") && !value) {
            options.action = Action::Version;
            return options;
        }
        if (name != QLatin1StringView("--root") && name != QLatin1StringView("--listen"))
            return refuse(QStringLiteral("unknown option '%1'").arg(arg));
        if (!value) {
            if (i + 1 >= args.size())
                return refuse(QStringLiteral("%1 needs a value").arg(name));
            value = args[++i];
        }
        if (name == QLatin1StringView("--root")) {
            if (value->isEmpty())
                return refuse(QStringLiteral("--root needs a folder"));
            options.root = *value;
        } else {
            const std::optional<Endpoint> endpoint = parseEndpoint(*value);
            if (!endpoint)
                return refuse(QStringLiteral("--listen '%1' is not ADDRESS:PORT, such as 127.0.0.1:8080").arg(*value));
            options.address = endpoint->address;
            options.port = endpoint->port;
        }
    }
    return options;
}
