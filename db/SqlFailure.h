#pragma once

#include "db/PgApi.h"

class ClientEncoding;
class Failure;

// The one place that turns the client library's error text into a Failure:
// "SQL Error: <text>", the text decoded (UTF-8 before the connection has a client
// encoding) and trimmed of blanks and control characters at both ends.
Failure sqlFailure(const PgApi& api, const PGconn* conn, const ClientEncoding* encoding);

// The failure of a statement on a server connection that was lost meanwhile: the
// "SQL Error: ..." text, then a Portuguese sentence saying that "Conectar"
// reconnects.
Failure lostConnectionFailure(const Failure& sqlError);

// A statement on a connection that is not open: the client library's own words for it.
Failure notOpenFailure();

// Opening the server connection took longer than limitMs: "SQL Error: " and a
// Portuguese sentence saying what to check.
Failure connectTimeoutFailure(int limitMs);

// A statement got no whole answer within limitMs and was cancelled: "SQL Error: " and
// Portuguese sentences saying why that happens and what the user can do.
Failure statementTimeoutFailure(int limitMs);
