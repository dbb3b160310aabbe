#include "db/ConnectionString.h"

#include "db/ConnectionSettings.h"

#include <QString>
#include <QStringList>

namespace {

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
        + quoted(settings.User) + QStringLiteral(" password=") + quoted(settings.Password);
    return text.toUtf8();
}
