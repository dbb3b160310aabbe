#pragma once

#include <QString>

class Connection;

// Runs a query on the program's own open server connection and returns the first
// column of its first row; raises the connection's Failure when the query fails.
QString scalar(Connection& conexao, const char* sql);
