#pragma once

#include <QByteArray>

struct ConnectionSettings;

// The libpq connection string for the settings: hostaddr or host, port, dbname, user
// and password, each value quoted so that it reaches the library exactly as set,
// encoded as UTF-8. The limit on opening the connection is the connection's own
// (libpq's connect_timeout does not apply to a connection opened without blocking).
QByteArray connectionString(const ConnectionSettings& settings);

// True for an IPv4 address written as four dot-separated whole numbers 0 to 255.
bool isIPv4Address(const QString& host);
