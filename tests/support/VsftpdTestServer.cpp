#include "support/VsftpdTestServer.h"

#include "report/publish/FtpTls.h"
#include "support/TestCertificates.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

#include <crypt.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRegularExpression>

#include <stdexcept>
#include <string>
#include <utility>

namespace {

const QString vsftpd = QStringLiteral("/usr/sbin/vsftpd");
const QString shippedConfig = QStringLiteral(QUORVEL_DEPLOY_DIR "/vsftpd.conf");
const QString shippedPam = QStringLiteral(QUORVEL_DEPLOY_DIR "/vsftpd.pam");
const QString shippedDropIn = QStringLiteral(QUORVEL_DEPLOY_DIR "/vsftpd.service.d/quorvel.conf");
// The password file the shipped PAM service names (the installer fills in @CONFIG@);
// the test's service names its own.
const QByteArray installedPasswordFile("@CONFIG@/ftp-passwd");
const QString user = QStringLiteral("reporter");
// A system user of every Debian machine whose home folder exists.
const QString guestUser = QStringLiteral("daemon");
const uid_t guestUid = 1;

// Longest wait for vsftpd to accept connections, and for it to stop.
const int startLimitMs = 10000;
const int stopLimitMs = 5000;
const int connectAttemptMs = 200;

[[noreturn]] void fail(const QString& why)
{
    throw std::runtime_error("vsftpd drop box: " + why.toStdString());
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        fail(QStringLiteral("no free loopback port"));
    return probe.serverPort();
}

bool pamModuleInstalled(const QString& module)
{
    for (const QString& triplet : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo::exists(QStringLiteral("/usr/lib/%1/security/%2").arg(triplet, module)))
            return true;
    }
    return QFileInfo::exists(QStringLiteral("/usr/lib/security/") + module);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.setPermissions(permissions))
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void setOwnerAndMode(const QString& path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    if (::chown(native.constData(), owner, group) != 0 || ::chmod(native.constData(), mode) != 0)
        fail(QStringLiteral("cannot set the owner and mode of ") + path);
}

} // namespace

VsftpdTestServer::PamService::PamService(const QString& name, const QByteArray& text)
    : path_(QStringLiteral("/etc/pam.d/") + name)
{
    writeFile(path_, text, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther);
}

VsftpdTestServer::PamService::~PamService()
{
    QFile::remove(path_);
}

VsftpdTestServer::VsftpdTestServer(QString password) : password_(std::move(password))
{
    if (::geteuid() != 0)
        fail(QStringLiteral("vsftpd runs as root; run the live tests as root"));
    if (!QFileInfo(vsftpd).isExecutable())
        fail(vsftpd + QStringLiteral(" is missing: install vsftpd (scripts/packages.sh test)"));
    if (!pamModuleInstalled(QStringLiteral("pam_pwdfile.so")))
        fail(QStringLiteral("pam_pwdfile.so is missing: install libpam-pwdfile (scripts/packages.sh test)"));
    if (!dir_.isValid())
        fail(QStringLiteral("cannot make a temporary folder"));
    prepareFolders();

    // PAM looks service names up in lower case.
    const QString pamService = QStringLiteral("quorvel-test-")
        + QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
    QByteArray pamText = readFile(shippedPam);
    if (!pamText.contains(installedPasswordFile))
        fail(shippedPam + QStringLiteral(" no longer names ") + QString::fromLatin1(installedPasswordFile));
    pamText.replace(installedPasswordFile, QFile::encodeName(dir_.filePath(QStringLiteral("ftp-passwd"))));
    pam_ = std::make_unique<PamService>(pamService, pamText);

    start(pamService);
}

VsftpdTestServer::~VsftpdTestServer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(stopLimitMs)) {
            process_.kill();
            process_.waitForFinished(stopLimitMs);
        }
    }
}

void VsftpdTestServer::prepareFolders() const
{
    // The upload account must reach the jail through the temporary folder, and the
    // jail must not be writable by it.
    setOwnerAndMode(dir_.path(), 0, 0, 0755);
    QDir dir(dir_.path());
    if (!dir.mkpath(QStringLiteral("root/httpdocs/quorvel")) || !dir.mkpath(QStringLiteral("empty")))
        fail(QStringLiteral("cannot make the folders"));
    setOwnerAndMode(root(), 0, 0, 0755);
    setOwnerAndMode(dir.filePath(QStringLiteral("root/httpdocs")), 0, 0, 0755);
    // As the installation lays it out: the account may enter and create, the report
    // server's group may only open a file it names, and new files take that group.
    setOwnerAndMode(reportFolder(), guestUid, reportServerGroup, 02310);

    crypt_data data{};
    const char* hash = ::crypt_r(password_.toUtf8().constData(), "$6$quorveltest$", &data);
    if (hash == nullptr || hash[0] != '$')
        fail(QStringLiteral("crypt_r cannot hash the password"));
    writeFile(dir.filePath(QStringLiteral("ftp-passwd")), user.toUtf8() + ':' + hash + '\n',
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void VsftpdTestServer::start(const QString& pamService)
{
    // vsftpd run as root reads only configuration files that root owns.
    const QString config = dir_.filePath(QStringLiteral("vsftpd.conf"));
    writeFile(config, readFile(shippedConfig), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    port_ = freeLoopbackPort();
    const QString passivePort = QString::number(freeLoopbackPort());
    const QStringList overrides = {
        QStringLiteral("listen_address=127.0.0.1"),
        QStringLiteral("listen_port=") + QString::number(port_),
        QStringLiteral("pasv_min_port=") + passivePort,
        QStringLiteral("pasv_max_port=") + passivePort,
        QStringLiteral("local_root=") + root(),
        QStringLiteral("secure_chroot_dir=") + dir_.filePath(QStringLiteral("empty")),
        QStringLiteral("vsftpd_log_file=") + dir_.filePath(QStringLiteral("vsftpd.log")),
        QStringLiteral("guest_username=") + guestUser,
        QStringLiteral("pam_service_name=") + pamService,
        QStringLiteral("rsa_cert_file=") + certificate().certificateFile,
        QStringLiteral("rsa_private_key_file=") + certificate().keyFile,
    };
    QStringList arguments{config};
    for (const QString& option : overrides)
        arguments << QStringLiteral("-o") + option;

    process_.setProcessChannelMode(QProcess::MergedChannels);
    const rlim_t sizeLimit = rlim_t(fileSizeLimit());
    process_.setChildProcessModifier([sizeLimit] {
        const rlimit limit{sizeLimit, sizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(126);
    });
    process_.start(vsftpd, arguments);
    if (!process_.waitForStarted(startLimitMs))
        fail(QStringLiteral("cannot start: ") + process_.errorString());

    // Ready once it greets a connection.
    const QDeadlineTimer deadline(startLimitMs);
    for (;;) {
        if (process_.state() == QProcess::NotRunning || process_.waitForFinished(0))
            fail(QStringLiteral("it stopped: ") + QString::fromLocal8Bit(process_.readAll()).trimmed());
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(connectAttemptMs) && probe.waitForReadyRead(connectAttemptMs)
            && probe.readLine().startsWith("220"))
            return;
        if (deadline.hasExpired())
            fail(QStringLiteral("it does not greet on port %1").arg(port_));
        QThread::msleep(connectAttemptMs);
    }
}

FtpAccount VsftpdTestServer::account() const
{
    return FtpAccount{QStringLiteral("127.0.0.1"), port_, user, password_, FtpAccount::Tls::Required,
                      {FtpTls::publicKeyPin(certificate().certificate)}};
}

const TestCertificates::Identity& VsftpdTestServer::certificate()
{
    return TestCertificates::shared().identity(TestCertificates::Kind::Localhost);
}

QString VsftpdTestServer::root() const
{
    return dir_.filePath(QStringLiteral("root"));
}

QString VsftpdTestServer::reportFolder() const
{
    return dir_.filePath(QStringLiteral("root/httpdocs/quorvel"));
}

QByteArray VsftpdTestServer::log()
{
    output_ += process_.readAll();
    QFile file(dir_.filePath(QStringLiteral("vsftpd.log")));
    return (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()) + output_;
}

qint64 VsftpdTestServer::fileSizeLimit()
{
    // systemd's form: a whole number with an optional K, M or G (powers of 1024).
    static const QRegularExpression line(QStringLiteral("^LimitFSIZE=(\\d+)([KMG]?)$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(readFile(shippedDropIn)));
    if (!match.hasMatch())
        fail(shippedDropIn + QStringLiteral(" sets no LimitFSIZE"));
    const QString unit = match.captured(2);
    const int powerOf1024 = unit.isEmpty() ? 0 : int(QStringLiteral("KMG").indexOf(unit)) + 1;
    return match.captured(1).toLongLong() << (10 * powerOf1024);
}
