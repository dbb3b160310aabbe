#include "report/query/PreparedStatement.h"

#include "common/Failure.h"
#include "db/Connection.h"

#include <atomic>
#include <vector>

PreparedStatement::PreparedStatement(Connection& conexao, const char* prefix)
    : conexao_(conexao), name_([prefix] {
          static std::atomic<int> counter{0};
          return QByteArray(prefix) + '_' + QByteArray::number(++counter);
      }())
{
    conexao_.bind(this);
}

PreparedStatement::~PreparedStatement()
{
    // What the program no longer runs does not stay on the server.
    release();
    conexao_.unbind(this);
}

bool PreparedStatement::isPrepared() const
{
    return conexao_.isOpen() && preparedOn_ == conexao_.serverConnectionNumber();
}

SqlResult PreparedStatement::prepare(const StatementText& statement)
{
    if (isPrepared())
        release();
    SqlResult answer
        = conexao_.prepare(name_, statement.text().toUtf8(), int(statement.parameterOrder().size()));
    if (answer.succeeded()) {
        prepared_ = statement;
        preparedOn_ = conexao_.serverConnectionNumber();
    }
    return answer;
}

void PreparedStatement::prepareOnce(const QStringList& resources)
{
    if (isPrepared() && resources_ == resources)
        return;
    SqlResult answer = prepare(StatementText::fromResources(resources));
    if (!answer.succeeded())
        throw answer.failure();
    resources_ = resources;
}

SqlResult PreparedStatement::run(const StatementValues& values)
{
    if (!prepared_)
        throw Failure(QStringLiteral("The statement %1 was never prepared").arg(QString::fromLatin1(name_)));
    std::vector<std::optional<QByteArray>> parameters;
    for (const QString& parameter : prepared_->parameterOrder()) {
        const auto value = values.find(parameter);
        if (value == values.end())
            throw Failure(QStringLiteral("Parameter %1 not found").arg(parameter));
        parameters.push_back(value->second);
    }
    SqlResult result = conexao_.executePrepared(name_, parameters);
    if (!result.succeeded())
        throw result.failure();
    return result;
}

void PreparedStatement::release()
{
    if (isPrepared())
        conexao_.execute("DEALLOCATE " + name_);
    forget();
}

void PreparedStatement::connectionClosing() noexcept
{
    if (isPrepared())
        conexao_.executeWhileClosing("DEALLOCATE " + name_);
    forget();
}

void PreparedStatement::forget()
{
    preparedOn_.reset();
    resources_.clear();
}
