#include "report/FtpClient.h"

#include "common/Failure.h"
#include "common/Settings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QTcpSocket>

namespace {

constexpr qint64 transferChunkSize = 64 * 1024;

Failure socketFailure(int number, const QString& text)
{
    return Failure(QStringLiteral("Socket Error # %1\n%2").arg(number).arg(text));
}

Failure hostNotFound()
{
    return socketFailure(11001, QStringLiteral("Host not found."));
}

bool isQtText(const QString& text, const char* source)
{
    return text == QCoreApplication::translate("QNativeSocketEngine", source);
}

// The failure of a socket operation, under the Windows socket error number and text
// that users of the program know. Errors without a Windows counterpart (they cannot
// arise with a direct, plain connection) keep Qt's text under number 0.
Failure socketFailure(const QAbstractSocket& socket)
{
    const QString qtText = socket.errorString();
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return socketFailure(10061, QStringLiteral("Connection refused."));
    case QAbstractSocket::RemoteHostClosedError:
        return socketFailure(10054, QStringLiteral("Connection reset by peer."));
    case QAbstractSocket::HostNotFoundError:
        return hostNotFound();
    case QAbstractSocket::SocketTimeoutError:
        return socketFailure(10060, QStringLiteral("Connection timed out."));
    case QAbstractSocket::NetworkError:
        // Qt folds several system errors into this one; only its text tells them apart.
        if (isQtText(qtText, "Host unreachable"))
            return socketFailure(10065, QStringLiteral("No route to host."));
        if (isQtText(qtText, "Network unreachable"))
            return socketFailure(10051, QStringLiteral("Network is unreachable."));
        if (isQtText(qtText, "Connection timed out"))
            return socketFailure(10060, QStringLiteral("Connection timed out."));
        return socketFailure(10050, QStringLiteral("Network is down."));
    case QAbstractSocket::SocketAccessError:
        return socketFailure(10013, QStringLiteral("Permission denied."));
    case QAbstractSocket::SocketResourceError:
        return socketFailure(10055, QStringLiteral("No buffer space available."));
    case QAbstractSocket::DatagramTooLargeError:
        return socketFailure(10040, QStringLiteral("Message too long."));
    case QAbstractSocket::AddressInUseError:
        return socketFailure(10048, QStringLiteral("Address already in use."));
    case QAbstractSocket::SocketAddressNotAvailableError:
        return socketFailure(10049, QStringLiteral("Cannot assign requested address."));
    case QAbstractSocket::UnsupportedSocketOperationError:
        return socketFailure(10045, QStringLiteral("Operation not supported on socket."));
    case QAbstractSocket::UnfinishedSocketOperationError:
        return socketFailure(10036, QStringLiteral("Operation now in progress."));
    case QAbstractSocket::TemporaryError:
        return socketFailure(10035, QStringLiteral("Resource temporarily unavailable."));
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
    case QAbstractSocket::OperationError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
    case QAbstractSocket::UnknownSocketError:
        break;
    }
    return socketFailure(0, qtText.endsWith(u'.') ? qtText : qtText + u'.');
}

// The first IPv4 address of the host name; raises the host-not-found failure.
QHostAddress resolveIPv4(const QString& host)
{
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    throw hostNotFound();
}

// "Cannot <action> file "<full path>". <system text>"
Failure fileFailure(const QString& action, const QFile& file)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(file.fileName()).absoluteFilePath());
    return Failure(QStringLiteral("Cannot %1 file \"%2\". %3").arg(action, fullPath, file.errorString()));
}

QString replyText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    return text;
}

// The reply code at the start of a line, or -1 when the line has none.
int replyCode(const QString& line)
{
    if (line.size() < 3 || (line.size() > 3 && line[3] != u' ' && line[3] != u'-'))
        return -1;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < u'0' || line[i] > u'9')
            return -1;
        code = code * 10 + (line[i].unicode() - u'0');
    }
    return code;
}

// The data port of a "PASV" reply: six decimal numbers h1,h2,h3,h4,p1,p2 inside
// parentheses, or after the last blank when there are none. Raises Failure when the
// reply holds no such numbers.
quint16 passivePort(const QString& firstLine)
{
    QString numbers;
    const qsizetype open = firstLine.indexOf(u'(');
    if (open >= 0) {
        const qsizetype close = firstLine.indexOf(u')', open + 1);
        numbers = firstLine.mid(open + 1, close < 0 ? -1 : close - open - 1);
    } else {
        numbers = firstLine.mid(firstLine.lastIndexOf(u' ') + 1);
    }

    const QStringList parts = numbers.split(u',');
    bool valid = parts.size() == 6;
    QList<uint> values;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.trimmed().toUInt(&ok, 10);
        valid = valid && ok && value <= 255;
        values.append(value);
    }
    const uint port = valid ? values[4] * 256 + values[5] : 0;
    if (port == 0)
        throw Failure(QStringLiteral("Invalid PASV reply: %1").arg(firstLine));
    return static_cast<quint16>(port);
}

} // namespace

FtpClient::FtpClient(int readTimeoutMs) : readTimeoutMs_(readTimeoutMs) {}

FtpClient::~FtpClient()
{
    closeControl();
}

void FtpClient::applySettings(const Settings& settings)
{
    host_ = settings.ftpHost;
    port_ = settings.ftpPort;
    username_ = settings.ftpUsername;
    password_ = settings.ftpPassword;
}

bool FtpClient::isConnected() const
{
    return control_ && control_->state() == QAbstractSocket::ConnectedState;
}

FtpClient::Verdict FtpClient::judge(Step step, int code)
{
    switch (step) {
    case Step::Greeting:
        if (code >= 100 && code <= 199)
            return Verdict::Preliminary;
        return code == 220 ? Verdict::Accepted : Verdict::Refused;
    case Step::Ready:
        return code == 220 ? Verdict::Accepted : Verdict::Refused;
    case Step::User:
        if (code == 230 || code == 232)
            return Verdict::Accepted;
        return code == 331 ? Verdict::PasswordNeeded : Verdict::Refused;
    case Step::Pass:
        // 332 asks for an account, and none is configured.
        return code == 230 ? Verdict::Accepted : Verdict::Refused;
    case Step::Type:
        return code == 200 ? Verdict::Accepted : Verdict::Refused;
    case Step::Cwd:
        return code == 200 || code == 250 || code == 257 ? Verdict::Accepted : Verdict::Refused;
    case Step::Pasv:
        return code == 227 ? Verdict::Accepted : Verdict::Refused;
    case Step::Stor:
        return code == 110 || code == 125 || code == 150 ? Verdict::Accepted : Verdict::Refused;
    case Step::Transfer:
        return code == 226 || code == 225 || code == 250 ? Verdict::Accepted : Verdict::Refused;
    case Step::Quit:
        return Verdict::Accepted;
    }
    return Verdict::Refused;
}

void FtpClient::connectToServer()
{
    closeControl();
    if (host_.isEmpty())
        throw Failure(QStringLiteral("A Host is required"));
    const QHostAddress address = resolveIPv4(host_);

    control_ = std::make_unique<QTcpSocket>();
    control_->setProxy(QNetworkProxy::NoProxy);
    repliesInStep_ = true;
    try {
        control_->connectToHost(address, port_);
        // No time limit of our own: the attempt lasts until the system gives up.
        if (!control_->waitForConnected(-1))
            throw socketFailure(*control_);
        if (expect(Step::Greeting) == Verdict::Preliminary)
            expect(Step::Ready);
    } catch (...) {
        closeControl();
        throw;
    }

    try {
        send("USER " + username_.toUtf8());
        if (expect(Step::User) == Verdict::PasswordNeeded) {
            send("PASS " + password_.toUtf8());
            expect(Step::Pass);
        }
        send("TYPE I");
        expect(Step::Type);
    } catch (...) {
        disconnectFromServer();
        throw;
    }
}

void FtpClient::changeDirectory(const QString& directory)
{
    send("CWD " + directory.toUtf8());
    expect(Step::Cwd);
}

void FtpClient::upload(const QString& localPath, const QString& remoteName)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw fileFailure(QStringLiteral("open"), file);

    send("PASV");
    expect(Step::Pasv);
    const quint16 dataPort = passivePort(lastReply_.lines.value(0));

    send("STOR " + remoteName.toUtf8());

    // The data connection goes to the server we are already talking to, whatever
    // address the PASV reply names: a reply naming another host must not make us send
    // the report there, and servers behind NAT often name an address we cannot reach.
    QTcpSocket data;
    data.setProxy(QNetworkProxy::NoProxy);
    data.connectToHost(control_->peerAddress(), dataPort);
    if (!data.waitForConnected(-1))
        throw socketFailure(data);
    expect(Step::Stor);

    for (;;) {
        const QByteArray chunk = file.read(transferChunkSize);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw fileFailure(QStringLiteral("read"), file);
            break;
        }
        data.write(chunk);
        while (data.bytesToWrite() > 0) {
            if (!data.waitForBytesWritten(-1))
                throw socketFailure(data);
        }
    }
    data.disconnectFromHost();
    if (data.state() != QAbstractSocket::UnconnectedState)
        data.waitForDisconnected(-1);

    expect(Step::Transfer);
}

void FtpClient::disconnectFromServer() noexcept
{
    if (!control_)
        return;
    try {
        if (control_->state() == QAbstractSocket::ConnectedState) {
            send("QUIT");
            if (repliesInStep_)
                expect(Step::Quit);
        }
    } catch (...) {
        // Whatever goes wrong while saying goodbye is of no interest to the user.
    }
    closeControl();
}

void FtpClient::closeControl() noexcept
{
    if (!control_)
        return;
    control_->abort();
    control_.reset();
}

void FtpClient::send(const QByteArray& command)
{
    if (!control_)
        throw Failure(QStringLiteral("Not connected."));
    control_->write(command + "\r\n");
    while (control_->bytesToWrite() > 0) {
        if (!control_->waitForBytesWritten(-1))
            throw socketFailure(*control_);
    }
}

FtpClient::Verdict FtpClient::expect(Step step)
{
    lastReply_ = readReply();
    const Verdict verdict = judge(step, lastReply_.code);
    if (verdict == Verdict::Refused)
        throw Failure(replyText(lastReply_.lines));
    return verdict;
}

FtpClient::Reply FtpClient::readReply()
{
    Reply reply;
    const QString first = readLine();
    reply.code = replyCode(first);
    if (reply.code < 0) {
        reply.lines.append(first);
        return reply;
    }
    const QString code = first.left(3);
    reply.lines.append(first.mid(4));
    if (first.size() > 3 && first[3] == u'-') {
        // A multi-line reply ends with the line that starts with the code and a blank.
        for (;;) {
            const QString line = readLine();
            const bool sameCode = line.startsWith(code) && replyCode(line) == reply.code;
            reply.lines.append(sameCode ? line.mid(4) : line);
            if (sameCode && (line.size() == 3 || line[3] == u' '))
                break;
        }
    }
    return reply;
}

QString FtpClient::readLine()
{
    // A negative time-out waits for ever.
    const QDeadlineTimer deadline(readTimeoutMs_);
    while (!control_->canReadLine()) {
        if (control_->state() != QAbstractSocket::ConnectedState) {
            repliesInStep_ = false;
            throw Failure(QStringLiteral("Connection Closed Gracefully."));
        }
        if (control_->waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            continue;
        const QAbstractSocket::SocketError error = control_->error();
        if (error == QAbstractSocket::SocketTimeoutError) {
            repliesInStep_ = false;
            throw Failure(QStringLiteral("Read timed out."));
        }
        if (error == QAbstractSocket::RemoteHostClosedError) {
            repliesInStep_ = false;
            throw Failure(QStringLiteral("Connection Closed Gracefully."));
        }
        throw socketFailure(*control_);
    }
    QByteArray line = control_->readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}
