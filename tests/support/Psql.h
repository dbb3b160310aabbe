#pragma once

#include <QString>

// Runs SQL through psql against the test cluster as its superuser; returns the
// unaligned, tuples-only output. Raises std::runtime_error when psql fails.
QString psql(const QString& database, const QString& sql);
