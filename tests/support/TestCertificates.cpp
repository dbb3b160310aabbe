#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace {

// Making keys takes well under a second; far above that.
constexpr int makeTimeLimitMs = 60000;

} // namespace

const TestCertificates& TestCertificates::shared()
{
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates()
{
    const QString made = qEnvironmentVariable("QUORVEL_TEST_CERTIFICATES");
    if (!made.isEmpty()) {
        path_ = made;
    } else {
#ifdef Q_OS_WIN
        throw std::runtime_error("QUORVEL_TEST_CERTIFICATES names no folder of test certificates "
                                 "(scripts/windows/test-windows.sh makes them)");
#else
        if (!folder_.isValid())
            throw std::runtime_error("cannot make a folder for the test certificates");
        path_ = folder_.path();
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(QUORVEL_TEST_SUPPORT_DIR "/make_certificates.py"), path_});
        if (!make.waitForFinished(makeTimeLimitMs) || make.exitStatus() != QProcess::NormalExit ||
            make.exitCode() != 0)
            throw std::runtime_error("cannot make the test certificates: " + make.readAll().toStdString());
#endif
    }
    authority_ = load(QStringLiteral("authority"));
    localhost_ = load(QStringLiteral("localhost"));
    expired_ = load(QStringLiteral("expired"));
    elsewhere_ = load(QStringLiteral("elsewhere"));
    selfSigned_ = load(QStringLiteral("selfsigned"));
    rsa_ = load(QStringLiteral("rsa"));
}

TestCertificates::Identity TestCertificates::load(const QString& label) const
{
    Identity identity;
    identity.certificateFile = QDir(path_).filePath(label + QStringLiteral(".crt"));
    identity.keyFile = QDir(path_).filePath(label + QStringLiteral(".key"));
    QFile certificate(identity.certificateFile);
    QFile key(identity.keyFile);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the test certificate " + label.toStdString());
    identity.certificate = QSslCertificate(certificate.readAll(), QSsl::Pem);
    const QByteArray keyBytes = key.readAll();
    identity.key = QSslKey(keyBytes, label == u"rsa" ? QSsl::Rsa : QSsl::Ec, QSsl::Pem);
    if (identity.certificate.isNull() || identity.key.isNull())
        throw std::runtime_error("the test certificate " + label.toStdString() + " does not read");
    return identity;
}

const TestCertificates::Identity& TestCertificates::identity(Kind kind) const
{
    switch (kind) {
    case Kind::Localhost:
        return localhost_;
    case Kind::Expired:
        return expired_;
    case Kind::Elsewhere:
        return elsewhere_;
    case Kind::SelfSigned:
        return selfSigned_;
    case Kind::Rsa:
        return rsa_;
    }
    throw std::logic_error("no such test certificate");
}
