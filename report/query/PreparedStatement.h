#pragma once

#include "db/ConnectionListener.h"
#include "db/SqlResult.h"
#include "report/query/StatementText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>
#include <optional>

class Connection;

// The values of a statement's :names, as the server's text (nullopt: NULL).
using StatementValues = std::map<QString, std::optional<QByteArray>>;

// The one path from a statement file to its rows: a statement prepared on `conexao`
// under a name unique on the connection, kept there for the next runs on the same
// server connection, and released (DEALLOCATE) while the connection closes, when
// another text is prepared under it, and when the object goes.
class PreparedStatement : public ConnectionListener {
public:
    // `prefix` starts the name on the server (such as "quorvel_visitas"), so that an
    // administrator's view of the prepared statements tells whose they are.
    PreparedStatement(Connection& conexao, const char* prefix);
    ~PreparedStatement() override;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Prepares `statement` under this name on the open connection (releasing what was
    // prepared under it before), and returns the server's answer: on a failure nothing
    // stays prepared.
    SqlResult prepare(const StatementText& statement);
    // Prepares the statement of the resources (StatementText::fromResources) unless it
    // is prepared on the current server connection already. Raises the preparation's
    // failure.
    void prepareOnce(const QStringList& resources);
    // Whether a statement is prepared on the current server connection.
    bool isPrepared() const;

    // Executes what is prepared with the values of its names, in its placeholders'
    // order. Raises "Parameter ... not found" for a name without a value, and the
    // execution's failure.
    SqlResult run(const StatementValues& values);

    // Releases the statement on the server now; the connection stays.
    void release();

    void connectionClosing() noexcept override;

private:
    // Forgets what was prepared; the server's copy is gone or going.
    void forget();

    Connection& conexao_;
    const QByteArray name_;
    std::optional<StatementText> prepared_;
    QStringList resources_;
    std::optional<quint64> preparedOn_;
};
