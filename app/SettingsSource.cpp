#include "app/SettingsSource.h"

#include "common/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <utility>

namespace {

QString userSettingsPath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ardenzo"),
                     QStringLiteral("Quorvel"))
        .fileName();
}

// The text of "section/key"; empty when absent.
QString text(const QSettings& file, const QString& path, const QString& section, const QString& key)
{
    const QVariant value = file.value(section + u'/' + key);
    // An unquoted comma makes QSettings split the value into a list; joining the
    // parts again would lose the blanks around the commas.
    if (value.typeId() == QMetaType::QStringList)
        throw Failure(QStringLiteral("O valor de %1 em [%2] no arquivo de configurações \"%3\" contém "
                                     "vírgula e precisa estar entre aspas duplas")
                          .arg(key, section, path));
    return value.toString();
}

quint16 port(const QSettings& file, const QString& path)
{
    const QString value = text(file, path, QStringLiteral("ftp"), QStringLiteral("Port")).trimmed();
    if (value.isEmpty())
        return 21;
    bool ok = false;
    const uint number = value.toUInt(&ok, 10);
    if (!ok || number == 0 || number > 65535)
        throw Failure(QStringLiteral("O valor de Port em [ftp] no arquivo de configurações \"%1\" não é "
                                     "uma porta válida (1 a 65535): '%2'")
                          .arg(path, value));
    return static_cast<quint16>(number);
}

// Passwords must not be readable by other users. This goes beyond what the program
// needs to work: it is the rule libpq applies to ~/.pgpass, applied here because this
// file holds the database and FTP passwords in clear text.
void refuseIfOpenToOthers(const QString& path, const Settings& settings)
{
#ifdef Q_OS_UNIX
    if (settings.databasePassword.isEmpty() && settings.ftpPassword.isEmpty())
        return;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (QFile::permissions(path) & others)
        throw Failure(QStringLiteral("O arquivo de configurações \"%1\" contém senhas e pode ser lido ou "
                                     "alterado por outros usuários. Corrija com o comando: chmod 600 \"%1\"")
                          .arg(path));
#else
    Q_UNUSED(path);
    Q_UNUSED(settings);
#endif
}

} // namespace

SettingsSource::SettingsSource() : path_(userSettingsPath()) {}

SettingsSource::SettingsSource(QString path) : path_(std::move(path)) {}

Settings SettingsSource::read() const
{
    Settings settings;
    if (!QFileInfo::exists(path_))
        return settings;

    QSettings file(path_, QSettings::IniFormat);
    switch (file.status()) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        throw Failure(QStringLiteral("Não foi possível ler o arquivo de configurações \"%1\"").arg(path_));
    case QSettings::FormatError:
        throw Failure(QStringLiteral("O arquivo de configurações \"%1\" não está no formato INI").arg(path_));
    }

    const auto value = [&](const char* section, const char* key) {
        return text(file, path_, QString::fromLatin1(section), QString::fromLatin1(key));
    };
    settings.databasePassword = value("conexao", "Password");
    settings.ftpPassword = value("ftp", "Password");
    refuseIfOpenToOthers(path_, settings);

    settings.ftpHost = value("ftp", "Host");
    settings.ftpUsername = value("ftp", "Username");
    settings.ftpPort = port(file, path_);
    settings.siteBaseUrl = value("site", "SiteBaseUrl");
    settings.releaseNotesUrl = value("site", "ReleaseNotesUrl");
    settings.contactLine = value("site", "ContactLine");
    settings.reportCodePage = value("relatorio", "CodePage");
    return settings;
}
