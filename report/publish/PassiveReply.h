#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

// Reads the data port from the text of a 227 reply to "PASV" (RFC 959, 4.1.2 and
// 4.2), its code left off. Servers write h1,h2,h3,h4,p1,p2 in parentheses, after "=",
// bare, with or without a full stop after them: as RFC 1123 (4.1.2.6) asks, the text
// is scanned for the first six numbers separated by commas, as curl's
// match_pasv_6nums does. A number is ASCII decimal digits, zeros in front allowed,
// worth at most 255, with blanks allowed before it (after a comma) but not after it;
// a run that breaks these rules is passed over for a later one.
//
// The address h1.h2.h3.h4 is read only as part of the run: FtpClient connects to the
// control connection's peer, whatever address the reply names. Not handled: EPSV's
// 229, which the client never asks for (it is IPv4 only).
class PassiveReply {
public:
    // p1 * 256 + p2 of the first run of six numbers in `text`; nullopt when there is
    // none, or when it names port 0, where no server listens.
    static std::optional<quint16> dataPort(QStringView text);
};
