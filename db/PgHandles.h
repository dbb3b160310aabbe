#pragma once

#include "db/PgApi.h"

#include <memory>

// Owning handles for libpq objects; the deleter carries the resolved functions.
struct PgConnDeleter {
    const PgApi* api = nullptr;
    void operator()(PGconn* conn) const { api->finish(conn); }
};

struct PgResultDeleter {
    const PgApi* api = nullptr;
    void operator()(PGresult* result) const { api->clear(result); }
};

using PgConnPtr = std::unique_ptr<PGconn, PgConnDeleter>;
using PgResultPtr = std::unique_ptr<PGresult, PgResultDeleter>;
