#include "report/publish/WinsockError.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QString>

namespace {

Failure winsockFailure(int number, const QString& text)
{
    return Failure(QStringLiteral("Socket Error # %1\n%2").arg(number).arg(text));
}

bool isQtText(const QString& text, const char* source)
{
    return text == QCoreApplication::translate("QNativeSocketEngine", source);
}

} // namespace

Failure hostNotFoundFailure()
{
    return winsockFailure(11001, QStringLiteral("Host not found."));
}

Failure winsockFailure(const QAbstractSocket& socket)
{
    const QString qtText = socket.errorString();
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return winsockFailure(10061, QStringLiteral("Connection refused."));
    case QAbstractSocket::RemoteHostClosedError:
        return winsockFailure(10054, QStringLiteral("Connection reset by peer."));
    case QAbstractSocket::HostNotFoundError:
        return hostNotFoundFailure();
    case QAbstractSocket::SocketTimeoutError:
        return winsockFailure(10060, QStringLiteral("Connection timed out."));
    case QAbstractSocket::NetworkError:
        // Qt folds several system errors into this one; only its text tells them apart.
        if (isQtText(qtText, "Host unreachable"))
            return winsockFailure(10065, QStringLiteral("No route to host."));
        if (isQtText(qtText, "Network unreachable"))
            return winsockFailure(10051, QStringLiteral("Network is unreachable."));
        if (isQtText(qtText, "Connection timed out"))
            return winsockFailure(10060, QStringLiteral("Connection timed out."));
        return winsockFailure(10050, QStringLiteral("Network is down."));
    case QAbstractSocket::SocketAccessError:
        return winsockFailure(10013, QStringLiteral("Permission denied."));
    case QAbstractSocket::SocketResourceError:
        return winsockFailure(10055, QStringLiteral("No buffer space available."));
    case QAbstractSocket::DatagramTooLargeError:
        return winsockFailure(10040, QStringLiteral("Message too long."));
    case QAbstractSocket::AddressInUseError:
        return winsockFailure(10048, QStringLiteral("Address already in use."));
    case QAbstractSocket::SocketAddressNotAvailableError:
        return winsockFailure(10049, QStringLiteral("Cannot assign requested address."));
    case QAbstractSocket::UnsupportedSocketOperationError:
        return winsockFailure(10045, QStringLiteral("Operation not supported on socket."));
    case QAbstractSocket::UnfinishedSocketOperationError:
        return winsockFailure(10036, QStringLiteral("Operation now in progress."));
    case QAbstractSocket::TemporaryError:
        return winsockFailure(10035, QStringLiteral("Resource temporarily unavailable."));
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
    return winsockFailure(0, qtText.endsWith(u'.') ? qtText : qtText + u'.');
}
