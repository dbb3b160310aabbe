#include "report/VisitQuery.h"

#include "common/Failure.h"
#include "db/ClientEncoding.h"
#include "db/Connection.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <atomic>
#include <vector>

namespace {

QString uniqueStatementName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("quorvel_visitas_%1").arg(++counter);
}

// Parameter marks in order of first appearance; the text never changes, so once.
const QStringList& parameterNames()
{
    static const QStringList names = [] {
        QStringList found;
        const QRegularExpression mark(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
        auto it = mark.globalMatch(VisitQuery::lines().join(u' '));
        while (it.hasNext()) {
            const QString name = it.next().captured(1).toLower();
            if (!found.contains(name))
                found.append(name);
        }
        return found;
    }();
    return names;
}

enum class ColumnKind { Text, DateTime, Integer };

ColumnKind kindOf(const QString& column)
{
    if (column == u"dt_ficha")
        return ColumnKind::DateTime;
    if (column == u"count")
        return ColumnKind::Integer;
    return ColumnKind::Text;
}

// Reads `count` decimal digits at text[pos]; -1 when they are not all digits.
int digits(const char* text, qsizetype length, qsizetype pos, int count)
{
    if (pos + count > length)
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Dates come as "YYYY-MM-DD", timestamps with " HH:MM:SS" and perhaps fractions
// after it. Read by hand: this runs for every row of the report. The date-time is
// kept in UTC so no local clock change can move the date.
QVariant dateTimeFrom(const char* text, qsizetype length)
{
    const int year = digits(text, length, 0, 4);
    const int month = length > 7 && text[4] == '-' ? digits(text, length, 5, 2) : -1;
    const int day = length > 9 && text[7] == '-' ? digits(text, length, 8, 2) : -1;
    const QDate date(year, month, day);
    QTime time(0, 0);
    if (length > 10) {
        const bool separated = length >= 19 && text[10] == ' ' && text[13] == ':' && text[16] == ':';
        time = separated ? QTime(digits(text, length, 11, 2), digits(text, length, 14, 2), digits(text, length, 17, 2))
                         : QTime();
    }
    if (year < 0 || !date.isValid() || !time.isValid())
        throw Failure(QStringLiteral("Invalid date value '%1'").arg(QString::fromLatin1(text, length)));
    return QDateTime(date, time, QTimeZone::utc());
}

QVariant integerFrom(QByteArrayView text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw Failure(QStringLiteral("Invalid integer value '%1'").arg(QString::fromLatin1(text)));
    return value;
}

// The report of the original statement on the current schema (PEC 5.x): per team,
// professional and sheet date, the visits of the sheets of the month.
// - Team: the sheet's INE names several rows of tb_equipe on real databases (an old
//   deactivated one beside the current one, even several active ones), so each INE
//   takes one name: an active row first, then the newest.
// - Professional: a sheet keeps the CNS that was current when it was typed, so the
//   CNS is looked up among the current ones and the history; the union keeps one row
//   per professional and CNS. Only professionals with an active role count, tested
//   with EXISTS so that two active roles do not double a visit. The social name is
//   shown unless it is empty (or missing), then the civil name.
// - One line per team, professional and calendar day: sheets typed at different times
//   of one day are summed, and the line's dt_ficha is that day at midnight.
// - Named, typed and ordered as the original statement, with the same two conditions
//   on the date, so the parameters take the same types.
// Written for PostgreSQL 9.6 and later. No SQL comments: the text is joined into one
// line.
constexpr const char* currentStatement = R"(
select date_trunc('day', j.dt_ficha) as dt_ficha, f.no_equipe as unidade, p.profissional, count(k.*)
from tb_cds_visita_domiciliar k
join tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = k.co_cds_ficha_visita_domiciliar
join tb_cds_prof g on g.co_seq_cds_prof = j.co_cds_prof
join (
    select distinct on (e.nu_ine) e.nu_ine, e.no_equipe
    from tb_equipe e
    order by e.nu_ine, e.st_ativo = 1 desc, e.co_seq_equipe desc
) f on f.nu_ine = g.nu_ine
join (
    select c.nu_cns, coalesce(nullif(t.no_social_profissional, ''), t.no_civil_profissional) as profissional
    from (
        select co_seq_prof as co_prof, nu_cns from tb_prof
        union
        select co_prof, nu_cns from tb_prof_historico_cns
    ) c
    join tb_prof t on t.co_seq_prof = c.co_prof
    where exists (select 1 from tb_ator_papel s where s.co_prof = t.co_seq_prof and s.st_ativo = 1)
) p on p.nu_cns = g.nu_cns
where extract(month from j.dt_ficha) = :mes
and extract(year from j.dt_ficha) = :ano
group by f.no_equipe, p.profissional, date_trunc('day', j.dt_ficha)
order by f.no_equipe, p.profissional, date_trunc('day', j.dt_ficha)
)";

// True (the text "t") when the database has the tables and columns by which the
// current schema differs from the original one. The one-column tb_ator exists in
// both generations, so it tells nothing.
constexpr const char* currentSchemaCheck = R"(
select not exists (
    select 1
    from (values ('tb_prof', 'co_seq_prof'), ('tb_prof', 'nu_cns'), ('tb_prof', 'no_civil_profissional'),
                 ('tb_prof', 'no_social_profissional'), ('tb_prof_historico_cns', 'co_prof'),
                 ('tb_prof_historico_cns', 'nu_cns'), ('tb_ator_papel', 'co_prof'),
                 ('tb_ator_papel', 'st_ativo')) as needed(relation, attribute)
    where not exists (
        select 1 from pg_attribute a
        where a.attrelid = to_regclass(needed.relation) and a.attname = needed.attribute and not a.attisdropped
    )
)
)";

// The server's answers that may mean "the other generation of the schema":
// undefined table and undefined column.
bool namesSomethingMissing(const QByteArray& sqlState)
{
    return sqlState == "42P01" || sqlState == "42703";
}

} // namespace

const QStringList& VisitQuery::lines()
{
    static const QStringList text = {
        QStringLiteral("select"),
        QStringLiteral("j.dt_ficha,"),
        QStringLiteral("f.no_equipe UNIDADE,"),
        QStringLiteral("h.no_pessoa_fisica PROFISSIONAL,"),
        QStringLiteral("count(k.*)"),
        QStringLiteral("from"),
        QStringLiteral("tb_papel t,"),
        QStringLiteral("tb_ator_papel s,"),
        QStringLiteral("tb_pessoa_fisica h,"),
        QStringLiteral("tb_cds_prof g,"),
        QStringLiteral("tb_equipe f,"),
        QStringLiteral("tb_cds_ficha_visita_domiciliar j,"),
        QStringLiteral("tb_cds_visita_domiciliar k"),
        QStringLiteral("where"),
        QStringLiteral("s.co_seq_ator_papel = t.co_ator_papel"),
        QStringLiteral("and h.co_ator = s.co_ator"),
        QStringLiteral("and g.nu_cns = h.nu_cns"),
        QStringLiteral("and f.nu_ine = g.nu_ine"),
        QStringLiteral("and j.co_cds_prof = g.co_seq_cds_prof"),
        QStringLiteral("and k.co_cds_ficha_visita_domiciliar = j.co_seq_cds_ficha_visita_dom"),
        QStringLiteral("and extract(month from j.dt_ficha) = :mes"),
        QStringLiteral("and extract(year from j.dt_ficha) = :ano"),
        QStringLiteral("and t.st_ativo = 1"),
        QStringLiteral("group by"),
        QStringLiteral("f.no_equipe, h.no_pessoa_fisica, j.dt_ficha"),
        QStringLiteral("order by"),
        QStringLiteral("f.no_equipe, h.no_pessoa_fisica, j.dt_ficha"),
    };
    return text;
}

QString VisitQuery::statementText(Schema schema)
{
    QString text;
    switch (schema) {
    case Schema::Original:
        text = lines().join(u' ');
        break;
    case Schema::Current:
        text = QString::fromLatin1(currentStatement);
        break;
    }
    text = text.simplified();
    const QStringList& names = parameterNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QRegularExpression mark(QStringLiteral("(?<![:\\w]):%1(?!\\w)").arg(names[i]),
                                      QRegularExpression::CaseInsensitiveOption);
        text.replace(mark, QStringLiteral("$%1").arg(i + 1));
    }
    return text;
}

VisitQuery::VisitQuery(Connection& conexao) : conexao_(conexao), statementName_(uniqueStatementName())
{
    for (const QString& name : parameterNames())
        params_[name] = std::nullopt;
    conexao_.bind(this);
}

VisitQuery::~VisitQuery()
{
    conexao_.unbind(this);
}

void VisitQuery::close()
{
    result_.reset();
    columns_.clear();
    rows_ = 0;
    row_ = 0;
}

void VisitQuery::setParam(const QString& name, qint32 value)
{
    const auto it = params_.find(name.toLower());
    if (it == params_.end())
        throw Failure(QStringLiteral("Parameter %1 not found").arg(name));
    it->second = value;
}

bool VisitQuery::isPrepared() const
{
    return conexao_.isOpen() && preparedOn_ == conexao_.serverConnectionNumber();
}

void VisitQuery::prepare()
{
    conexao_.open();
    const QByteArray name = statementName_.toUtf8();
    const int parameterCount = int(params_.size());
    Schema schema = Schema::Original;
    SqlResult prepared = conexao_.prepare(name, statementText(schema).toUtf8(), parameterCount);
    // Only a missing table or column leads to the catalog; anything else, and a
    // database of neither schema, keeps the original statement's error.
    if (!prepared.succeeded() && namesSomethingMissing(prepared.sqlState()) && holdsCurrentSchema()) {
        schema = Schema::Current;
        prepared = conexao_.prepare(name, statementText(schema).toUtf8(), parameterCount);
    }
    if (!prepared.succeeded())
        throw prepared.failure();
    preparedSchema_ = schema;
    preparedOn_ = conexao_.serverConnectionNumber();
}

bool VisitQuery::holdsCurrentSchema()
{
    const SqlResult answer = conexao_.execute(QByteArray(currentSchemaCheck));
    return answer.succeeded() && answer.rows() == 1 && answer.value(0, 0) == "t";
}

void VisitQuery::open()
{
    if (isOpen())
        return;
    if (!isPrepared())
        prepare();

    // Values in the order of the placeholders, as decimal text; an unset one is NULL.
    std::vector<std::optional<QByteArray>> values;
    for (const QString& name : parameterNames()) {
        const std::optional<qint32>& value = params_.at(name);
        values.push_back(value ? std::optional<QByteArray>(QByteArray::number(*value)) : std::nullopt);
    }
    SqlResult result = conexao_.executePrepared(statementName_.toUtf8(), values);
    if (!result.succeeded())
        throw result.failure();
    rows_ = result.rows();
    row_ = 0;
    columns_.clear();
    for (int column = 0; column < result.columns(); ++column)
        columns_.append(result.columnName(column));
    result_ = std::move(result);
}

void VisitQuery::first()
{
    row_ = 0;
}

void VisitQuery::next()
{
    if (row_ < rows_)
        ++row_;
}

bool VisitQuery::eof() const
{
    return row_ >= rows_;
}

QVariant VisitQuery::fieldByName(const QString& name) const
{
    if (!isOpen())
        throw Failure(QStringLiteral("Cannot perform this operation on a closed dataset"));
    for (int column = 0; column < int(columns_.size()); ++column) {
        if (columns_[column].compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (eof())
            throw Failure(QStringLiteral("No current row"));
        if (result_->isNull(row_, column))
            return QVariant();
        const QByteArrayView value = result_->value(row_, column);
        switch (kindOf(columns_[column])) {
        case ColumnKind::DateTime:
            return dateTimeFrom(value.data(), value.size());
        case ColumnKind::Integer:
            return integerFrom(value);
        case ColumnKind::Text:
            return conexao_.clientEncoding().decode(value.data(), value.size());
        }
    }
    throw Failure(QStringLiteral("Field '%1' not found").arg(name));
}

void VisitQuery::connectionClosing() noexcept
{
    if (isPrepared())
        conexao_.executeWhileClosing("DEALLOCATE " + statementName_.toUtf8());
    preparedOn_.reset();
    close();
}
