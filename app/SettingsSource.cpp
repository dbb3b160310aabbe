#include "app/SettingsSource.h"

#include "app/SettingsFileProbe.h"
#include "common/Failure.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QVariant>

#include <utility>

namespace {

// How much of the file's start tells UTF-16 from UTF-8.
constexpr qsizetype utf16Probe = 4096;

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
    // QSettings reads the file as UTF-8 and puts U+FFFD where the bytes are not; the
    // value would be used garbled without a word.
    const QString result = value.toString();
    if (result.contains(QChar::ReplacementCharacter))
        throw Failure(QStringLiteral("O valor de %1 em [%2] no arquivo de configurações \"%3\" não é texto "
                                     "UTF-8 válido; salve o arquivo como UTF-8")
                          .arg(key, section, path));
    return result;
}

quint16 port(const QSettings& file, const QString& path)
{
    const QString value = text(file, path, QStringLiteral("ftp"), QStringLiteral("Port")).trimmed();
    if (value.isEmpty())
        return FtpAccount::defaultPort;
    bool ok = false;
    const uint number = value.toUInt(&ok, 10);
    if (!ok || number == 0 || number > 65535)
        throw Failure(QStringLiteral("O valor de Port em [ftp] no arquivo de configurações \"%1\" não é "
                                     "uma porta válida (1 a 65535): '%2'")
                          .arg(path, value));
    return static_cast<quint16>(number);
}

// [ftp] Tls: "required" (also when absent) or "off", in any case.
FtpAccount::Tls tls(const QSettings& file, const QString& path)
{
    const QString value = text(file, path, QStringLiteral("ftp"), QStringLiteral("Tls")).trimmed();
    if (value.isEmpty() || value.compare(u"required", Qt::CaseInsensitive) == 0)
        return FtpAccount::Tls::Required;
    if (value.compare(u"off", Qt::CaseInsensitive) == 0)
        return FtpAccount::Tls::Off;
    throw Failure(QStringLiteral("O valor de Tls em [ftp] no arquivo de configurações \"%1\" precisa ser "
                                 "\"required\" ou \"off\": '%2'")
                      .arg(path, value));
}

// [ftp] CertificatePins: one or two SHA-256 digests in base64, apart by blanks or (in
// quotes) commas.
QList<QByteArray> certificatePins(const QSettings& file, const QString& path)
{
    constexpr qsizetype digestBytes = 32;
    constexpr qsizetype mostPins = 2;
    const QString value = text(file, path, QStringLiteral("ftp"), QStringLiteral("CertificatePins"));
    QList<QByteArray> pins;
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString& item : value.split(separators, Qt::SkipEmptyParts)) {
        const auto decoded = QByteArray::fromBase64Encoding(item.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != digestBytes || item.size() != 44)
            throw Failure(QStringLiteral("O valor de CertificatePins em [ftp] no arquivo de configurações \"%1\" "
                                         "não é uma impressão SHA-256 em base64 (44 caracteres): '%2'")
                              .arg(path, item));
        pins << decoded.decoded;
    }
    if (pins.size() > mostPins)
        throw Failure(QStringLiteral("O valor de CertificatePins em [ftp] no arquivo de configurações \"%1\" tem "
                                     "%2 impressões; use uma ou duas")
                          .arg(path)
                          .arg(pins.size()));
    return pins;
}

// [site] SiteBaseUrl: the report's address is its key, so it goes to the browser over
// https only; http is for a server on this machine (the demonstration, tests).
QString siteBaseUrl(const QString& value, const QString& path)
{
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    if (value.isEmpty() || url.scheme() == u"https")
        return value;
    const QString host = url.host();
    const QHostAddress address(host);
    const bool loopback = host.compare(u"localhost", Qt::CaseInsensitive) == 0 ||
                          (!address.isNull() && address.isLoopback());
    if (url.scheme() == u"http" && loopback)
        return value;
    throw Failure(QStringLiteral("O valor de SiteBaseUrl em [site] no arquivo de configurações \"%1\" precisa "
                                 "começar com https:// (o endereço do relatório é a chave dele e não pode "
                                 "trafegar sem criptografia): '%2'")
                      .arg(path, value));
}

QString cannotRead(const QString& path)
{
    return QStringLiteral("Não foi possível ler o arquivo de configurações \"%1\"").arg(path);
}

// Refuses what is not a regular file (a FIFO would block start-up) and a file in
// UTF-16 (QSettings would read no key of it). The probe is Missing or Regular.
SettingsFileProbe checkFile(const QString& path)
{
    SettingsFileProbe probe = probeSettingsFile(path, utf16Probe);
    switch (probe.kind) {
    case SettingsFileProbe::Kind::Missing:
    case SettingsFileProbe::Kind::Regular:
        break;
    case SettingsFileProbe::Kind::Unreadable:
        throw Failure(cannotRead(path));
    case SettingsFileProbe::Kind::NotRegular:
        throw Failure(QStringLiteral("O arquivo de configurações \"%1\" não é um arquivo comum").arg(path));
    }
    // A byte-order mark of UTF-16, or the NUL bytes that UTF-16 gives ASCII text.
    const QByteArray& start = probe.start;
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF") || start.contains('\0'))
        throw Failure(QStringLiteral("O arquivo de configurações \"%1\" está em UTF-16; salve-o como UTF-8")
                          .arg(path));
    return probe;
}

// Passwords must not be readable by other users. This goes beyond what the program
// needs to work: it is the rule libpq applies to ~/.pgpass (no bit at all for group
// or others), applied here because this file holds the database and FTP passwords in
// clear text.
void refuseIfOpenToOthers(const QString& path, const SettingsFileProbe& check, const Settings& settings)
{
    if (settings.databasePassword.isEmpty() && settings.ftpPassword.isEmpty())
        return;
    if (check.openToOthers != 0)
        throw Failure(QStringLiteral("O arquivo de configurações \"%1\" contém senhas e pode ser lido ou "
                                     "alterado por outros usuários. Corrija com o comando: chmod 600 \"%1\"")
                          .arg(path));
}

} // namespace

SettingsSource::SettingsSource() : path_(userSettingsPath()) {}

SettingsSource::SettingsSource(QString path) : path_(std::move(path)) {}

Settings SettingsSource::read() const
{
    Settings settings;
    const SettingsFileProbe check = checkFile(path_);
    if (check.kind == SettingsFileProbe::Kind::Missing)
        return settings;

    QSettings file(path_, QSettings::IniFormat);
    switch (file.status()) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        throw Failure(cannotRead(path_));
    case QSettings::FormatError:
        throw Failure(QStringLiteral("O arquivo de configurações \"%1\" não está no formato INI").arg(path_));
    }

    const auto value = [&](const char* section, const char* key) {
        return text(file, path_, QString::fromLatin1(section), QString::fromLatin1(key));
    };
    settings.databasePassword = value("conexao", "Password");
    settings.ftpPassword = value("ftp", "Password");
    refuseIfOpenToOthers(path_, check, settings);

    settings.ftpHost = value("ftp", "Host");
    settings.ftpUsername = value("ftp", "Username");
    settings.ftpPort = port(file, path_);
    settings.ftpTls = tls(file, path_);
    settings.ftpCertificatePins = certificatePins(file, path_);
    settings.siteBaseUrl = siteBaseUrl(value("site", "SiteBaseUrl"), path_);
    settings.releaseNotesUrl = value("site", "ReleaseNotesUrl");
    settings.contactLine = value("site", "ContactLine");
    settings.reportCodePage = value("relatorio", "CodePage");
    return settings;
}
