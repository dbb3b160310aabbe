#include "report/publish/FtpClient.h"

#include "common/Failure.h"
#include "report/publish/FtpTls.h"
#include "report/publish/PassiveReply.h"
#include "report/publish/WinsockError.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

constexpr qint64 transferChunkSize = 64 * 1024;
// What the control socket may hold unread; the reply reader takes it line by line.
constexpr qint64 controlReadBuffer = 64 * 1024;
// Asterisks shown where a server's reply repeats the password, whatever its length.
const QString maskedPassword = QStringLiteral("********");

// The first IPv4 address of the host name; raises the host-not-found failure.
QHostAddress resolveIPv4(const QString& host)
{
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    throw hostNotFoundFailure();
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

// A command line would end early at any of these, and the rest would be a command of
// its own.
bool breaksTheLine(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

void refuseLineBreaks(const QString& value, const char* what)
{
    if (breaksTheLine(value.toUtf8()))
        throw Failure(QStringLiteral("The FTP %1 contains a line break or a NUL character.")
                          .arg(QLatin1StringView(what)));
}

// What the socket holds to send: with TLS, also what it encrypted and has not sent.
qint64 unsent(const QTcpSocket& socket)
{
    const auto* tls = qobject_cast<const QSslSocket*>(&socket);
    return socket.bytesToWrite() + (tls != nullptr ? tls->encryptedBytesToWrite() : 0);
}

// The next slice of a wait that ends at `deadline`.
int sliceBefore(const QDeadlineTimer& deadline)
{
    const qint64 remaining = deadline.remainingTime();
    return remaining < 0 ? FtpClient::waitSliceMs : int(std::min<qint64>(remaining, FtpClient::waitSliceMs));
}

// Runs one of Qt's blocking waits, `wait` given a limit, until it succeeds, `done`
// holds, or limitMs (negative: no limit) has passed. With whileWaiting it waits in
// slices of FtpClient::waitSliceMs and calls it in between, so a window repaints
// meanwhile; the socket may then make progress through the event loop, which `done`
// sees. False at the limit (the socket's error then is SocketTimeoutError, as after
// Qt's own wait) or on another failure of the socket.
template <typename Done, typename Wait>
bool waitFor(QAbstractSocket& socket, int limitMs, const std::function<void()>& whileWaiting, Done done, Wait wait)
{
    if (!whileWaiting)
        return wait(limitMs);
    const QDeadlineTimer deadline(limitMs);
    for (;;) {
        if (done())
            return true;
        if (wait(sliceBefore(deadline)))
            return true;
        if (socket.error() != QAbstractSocket::SocketTimeoutError || deadline.hasExpired())
            return false;
        whileWaiting();
    }
}

// Waits until everything written to the socket has left it, each wait at most
// limitMs without progress. Returns false on a time-out; raises other socket failures.
bool flushed(QTcpSocket& socket, int limitMs, const std::function<void()>& whileWaiting)
{
    for (qint64 left; (left = unsent(socket)) > 0;) {
        if (waitFor(
                socket, limitMs, whileWaiting, [&] { return unsent(socket) < left; },
                [&](int ms) { return socket.waitForBytesWritten(ms); }))
            continue;
        if (socket.error() == QAbstractSocket::SocketTimeoutError)
            return false;
        throw winsockFailure(socket);
    }
    return true;
}

// Connecting cannot wait in slices of waitForConnected, which gives the attempt up when
// its limit passes: between calls of whileWaiting the socket's own events carry the
// attempt on, in a local event loop that takes no user input, a slice at a time. At the
// limit, waitForConnected(0) gives the attempt up as a whole wait would. A connection
// made counts as made even when the same slice also saw the peer close it, as a whole
// wait returns before reading the close: what comes next reads that close.
bool connected(QTcpSocket& socket, int limitMs, const std::function<void()>& whileWaiting)
{
    if (!whileWaiting)
        return socket.waitForConnected(limitMs);
    bool made = false;
    // The note ends with this call: its connection goes with the context.
    const QObject context;
    QObject::connect(&socket, &QAbstractSocket::connected, &context, [&made] { made = true; });
    const QDeadlineTimer deadline(limitMs);
    while (!made && socket.state() != QAbstractSocket::ConnectedState) {
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return false;
        if (deadline.hasExpired())
            return socket.waitForConnected(0);
        QEventLoop slice;
        QTimer::singleShot(sliceBefore(deadline), &slice, &QEventLoop::quit);
        QObject::connect(&socket, &QAbstractSocket::connected, &slice, &QEventLoop::quit);
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &slice, &QEventLoop::quit);
        slice.exec(QEventLoop::ExcludeUserInputEvents);
        whileWaiting();
    }
    return true;
}

} // namespace

FtpClient::FtpClient(int readTimeoutMs, FtpReplyReader::Limits replyLimits, int connectTimeoutMs)
    : readTimeoutMs_(readTimeoutMs), connectTimeoutMs_(connectTimeoutMs), replies_(replyLimits)
{
}

FtpClient::~FtpClient()
{
    closeControl();
}

bool FtpClient::isConnected() const
{
    return control_ && control_->state() == QAbstractSocket::ConnectedState;
}

bool FtpClient::isInStep() const
{
    return isConnected() && repliesInStep_;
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
    case Step::Auth:
        return code == 234 ? Verdict::Accepted : Verdict::Refused;
    case Step::User:
        if (code == 230 || code == 232)
            return Verdict::Accepted;
        return code == 331 ? Verdict::PasswordNeeded : Verdict::Refused;
    case Step::Pass:
        // 332 asks for an account, and none is configured.
        return code == 230 ? Verdict::Accepted : Verdict::Refused;
    case Step::Pbsz:
    case Step::Prot:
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
    if (account_.host.isEmpty())
        throw Failure(QStringLiteral("A Host is required"));
    refuseLineBreaks(account_.user, "user name");
    refuseLineBreaks(account_.password, "password");
    const QHostAddress address = resolveIPv4(account_.host);

    control_ = newSocket();
    control_->setReadBufferSize(controlReadBuffer);
    replies_.reset();
    repliesInStep_ = true;
    try {
        control_->connectToHost(address, account_.port);
        if (!connected(*control_, connectTimeoutMs_, whileWaiting_))
            throw winsockFailure(*control_);
        if (expect(Step::Greeting) == Verdict::Preliminary)
            expect(Step::Ready);
    } catch (...) {
        closeControl();
        throw;
    }

    try {
        if (usesTls()) {
            send("AUTH TLS");
            lastReply_ = readReply();
            if (judge(Step::Auth, lastReply_.code) != Verdict::Accepted)
                throw FtpTls::refused(replyText(lastReply_.lines));
            // Whatever came after the 234 was not sent through TLS yet would be read
            // as if it had been (the STARTTLS injection): the session ends here.
            if (replies_.holdsBytes() || control_->bytesAvailable() > 0)
                throw FtpTls::bytesBeforeHandshake();
            encrypt(static_cast<QSslSocket&>(*control_));
        }
    } catch (...) {
        // Nothing more is said on a connection that is not what it should be.
        closeControl();
        throw;
    }

    try {
        send("USER " + account_.user.toUtf8());
        if (expect(Step::User) == Verdict::PasswordNeeded) {
            send("PASS " + account_.password.toUtf8());
            expect(Step::Pass);
        }
        if (usesTls()) {
            send("PBSZ 0");
            expect(Step::Pbsz);
            send("PROT P");
            expect(Step::Prot);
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

void FtpClient::upload(QFile& local, const QString& remoteName)
{
    send("PASV");
    expect(Step::Pasv);
    const std::optional<quint16> dataPort = PassiveReply::dataPort(lastReply_.lines.value(0));
    if (!dataPort)
        throw serverFailure(QStringLiteral("Invalid PASV reply: %1").arg(lastReply_.lines.value(0)));

    send("STOR " + remoteName.toUtf8());

    // The data connection goes to the server we are already talking to, whatever
    // address the PASV reply names: a reply naming another host must not make us send
    // the report there, and servers behind NAT often name an address we cannot reach.
    const std::unique_ptr<QTcpSocket> data = newSocket();
    data->connectToHost(control_->peerAddress(), *dataPort);
    if (!connected(*data, connectTimeoutMs_, whileWaiting_))
        throw winsockFailure(*data);
    expect(Step::Stor);
    if (usesTls()) {
        auto& tls = static_cast<QSslSocket&>(*data);
        // The control connection's session, so that the server sees it resumed.
        tls.setSslConfiguration(static_cast<QSslSocket&>(*control_).sslConfiguration());
        encrypt(tls);
    }

    // One chunk at a time, each sent before the next is read: a server that stops
    // reading holds at most one chunk in memory, and only for the read limit.
    for (;;) {
        const QByteArray chunk = local.read(transferChunkSize);
        if (chunk.isEmpty()) {
            if (local.error() != QFileDevice::NoError)
                throw fileFailure(QStringLiteral("read"), local);
            break;
        }
        data->write(chunk);
        if (!flushed(*data, readTimeoutMs_, whileWaiting_))
            throw timedOut();
    }
    // Every byte has left. With TLS, the close says the file ended here (TLS's
    // close_notify); a server that drops the connection without its own close has
    // still had the whole file, and its reply says whether it took it.
    data->disconnectFromHost();
    if (data->state() != QAbstractSocket::UnconnectedState
        && !waitFor(
            *data, readTimeoutMs_, whileWaiting_, [&] { return data->state() == QAbstractSocket::UnconnectedState; },
            [&](int ms) { return data->waitForDisconnected(ms); }))
        throw timedOut();

    expect(Step::Transfer);
}

std::unique_ptr<QTcpSocket> FtpClient::newSocket() const
{
    std::unique_ptr<QTcpSocket> socket;
    if (usesTls()) {
        auto tls = std::make_unique<QSslSocket>();
        tls->setSslConfiguration(FtpTls::configuration(trustedRoots_));
        socket = std::move(tls);
    } else {
        socket = std::make_unique<QTcpSocket>();
    }
    socket->setProxy(QNetworkProxy::NoProxy);
    return socket;
}

void FtpClient::encrypt(QSslSocket& socket)
{
    // Here, right before the handshake: connecting forgets which errors to ignore.
    FtpTls::prepare(socket, account_);
    socket.startClientEncryption();
    if (!waitFor(
            socket, readTimeoutMs_, whileWaiting_, [&] { return socket.isEncrypted(); },
            [&](int ms) { return socket.waitForEncrypted(ms); })) {
        throw FtpTls::handshakeFailure(socket, account_, socket.error() == QAbstractSocket::SocketTimeoutError);
    }
    if (std::optional<Failure> refused = FtpTls::acceptedPeer(socket, account_))
        throw std::move(*refused);
    // A data connection must end at the server the control connection was judged to be.
    if (&socket != control_.get() &&
        socket.peerCertificate() != static_cast<const QSslSocket&>(*control_).peerCertificate())
        throw FtpTls::otherDataCertificate();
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
    if (breaksTheLine(command))
        throw Failure(QStringLiteral("An FTP command contains a line break or a NUL character."));
    control_->write(command + "\r\n");
    if (!flushed(*control_, readTimeoutMs_, whileWaiting_))
        throw timedOut();
}

FtpClient::Verdict FtpClient::expect(Step step)
{
    lastReply_ = readReply();
    const Verdict verdict = judge(step, lastReply_.code);
    if (verdict == Verdict::Refused)
        throw serverFailure(replyText(lastReply_.lines));
    return verdict;
}

Failure FtpClient::serverFailure(QString text) const
{
    if (!account_.password.isEmpty())
        text.replace(account_.password, maskedPassword);
    return Failure(text);
}

Failure FtpClient::timedOut()
{
    repliesInStep_ = false;
    return Failure(QStringLiteral("Read timed out."));
}

FtpReplyReader::Reply FtpClient::readReply()
{
    // One limit for the whole reply, however its lines trickle in.
    const QDeadlineTimer deadline(readTimeoutMs_);
    for (;;) {
        FtpReplyReader::Result result = replies_.next();
        switch (result.kind) {
        case FtpReplyReader::Result::Kind::Reply:
            return std::move(result.reply);
        case FtpReplyReader::Result::Kind::Failed:
            repliesInStep_ = false;
            throw serverFailure(result.failure);
        case FtpReplyReader::Result::Kind::NeedMore:
            break;
        }

        if (deadline.hasExpired())
            throw timedOut();
        if (control_->bytesAvailable() == 0) {
            if (control_->state() != QAbstractSocket::ConnectedState) {
                repliesInStep_ = false;
                throw Failure(QStringLiteral("Connection Closed Gracefully."));
            }
            const qint64 remaining = deadline.remainingTime();
            const int waitMs = remaining < 0 ? -1 : int(std::min<qint64>(remaining, INT_MAX));
            if (!waitFor(
                    *control_, waitMs, whileWaiting_, [&] { return control_->bytesAvailable() > 0; },
                    [&](int ms) { return control_->waitForReadyRead(ms); })) {
                const QAbstractSocket::SocketError error = control_->error();
                if (error == QAbstractSocket::SocketTimeoutError)
                    throw timedOut();
                if (error == QAbstractSocket::RemoteHostClosedError) {
                    repliesInStep_ = false;
                    throw Failure(QStringLiteral("Connection Closed Gracefully."));
                }
                throw winsockFailure(*control_);
            }
        }
        replies_.feed(control_->read(replies_.room()));
    }
}
