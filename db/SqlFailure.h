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
