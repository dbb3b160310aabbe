#include "db/ConnectionString.h"

#include "db/ConnectionSettings.h"

#include <QString>
#include <QStringList>

namespace {

// How long opening a connection may take, name lookup, TCP connect, TLS and login
// together: an address that does not answer ends in an error the user can read instead
// of a window frozen until the system gives up. Ten seconds leave a slow link and a busy
// server room to answer; libpq counts the limit per address a host name resolves to.
constexpr int connectLimitSeconds = 10;

QString quoted(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

} // namespace

bool isIPv4Address(const QString& host)
{
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

QByteArray connectionString(const ConnectionSettings& settings)
{
    const int port = settings.Port == 0 ? 5432 : settings.Port;
    const QString text = (isIPv4Address(settings.HostName) ? QStringLiteral("hostaddr=") : QStringLiteral("host="))
        + quoted(settings.HostName) + QStringLiteral(" port=") + quoted(QString::number(port))
        + QStringLiteral(" dbname=") + quoted(settings.Database) + QStringLiteral(" user=")
        + quoted(settings.User) + QStringLiteral(" password=") + quoted(settings.Password)
        + QStringLiteral(" connect_timeout=") + quoted(QString::number(connectLimitSeconds));
    return text.toUtf8();
}
