#pragma once

#include "common/Failure.h"

class QAbstractSocket;

// Socket failures as users of the program know them from Windows:
// "Socket Error # <n>", a line break, then the Windows socket error's text.

// The failure of the socket's last operation, by its Windows socket error number
// (10061 "Connection refused.", 10060 "Connection timed out.", ...). Errors without a
// Windows counterpart (they cannot arise with a direct, plain connection) keep Qt's
// text under number 0.
Failure winsockFailure(const QAbstractSocket& socket);

// 11001 "Host not found.": the name could not be resolved.
Failure hostNotFoundFailure();
