#pragma once

#include <QByteArray>

struct ConnectionSettings;

// The libpq connection string for the settings: hostaddr or host, port, dbname, user
// and password, each value quoted so that it reaches the library exactly as set,
// encoded as UTF-8, then connect_timeout, the limit on opening the connection.
QByteArray connectionString(const ConnectionSettings& settings);

// True for an IPv4 address written as four dot-separated whole numbers 0 to 255.
bool isIPv4Address(const QString& host);
