#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// The headers every answer of the report server carries, whoever writes it: the
// routes through Qt's HTTP server and the refusals the connection guard writes itself
// (431, 400). See README, "Report server".
namespace SafetyHeaders {

QList<QPair<QByteArray, QByteArray>> all();

// all() as header lines, each ending in CR LF.
QByteArray asLines();

} // namespace SafetyHeaders
