#pragma once

#include <QString>

// Runs SQL through psql against the test cluster as its superuser; returns the
// unaligned, tuples-only output. Raises std::runtime_error when psql fails.
QString psql(const QString& database, const QString& sql);

// Waits a few seconds for the server to end the backend with that process id (it
// does so shortly after its client said goodbye); returns whether it did.
bool backendEnded(const QString& pid);
