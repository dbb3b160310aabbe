#include "report/VisitQuery.h"

#include "common/Failure.h"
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

QVariant integerFrom(const char* text)
{
    bool ok = false;
    const qint64 value = QByteArray(text).toLongLong(&ok);
    if (!ok)
        throw Failure(QStringLiteral("Invalid integer value '%1'").arg(QString::fromLatin1(text)));
    return value;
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

QString VisitQuery::statementText()
{
    QString text = lines().join(u' ').simplified();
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
    const PgApi& api = conexao_.api();
    const QByteArray text = statementText().toUtf8();
    PgResultPtr prepared(api.prepare(conexao_.handle(), statementName_.toUtf8().constData(), text.constData(),
                                     int(params_.size()), nullptr),
                         PgResultDeleter{&api});
    if (!prepared || api.resultStatus(prepared.get()) != PGRES_COMMAND_OK)
        throw conexao_.lastError();
    preparedOn_ = conexao_.serverConnectionNumber();
}

void VisitQuery::open()
{
    if (isOpen())
        return;
    if (!isPrepared())
        prepare();

    // Values in the order of the placeholders, as decimal text; an unset one is NULL.
    const QStringList& names = parameterNames();
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    texts.reserve(names.size());
    for (const QString& name : names) {
        const std::optional<qint32>& value = params_.at(name);
        texts.push_back(value ? QByteArray::number(*value) : QByteArray());
        values.push_back(value ? texts.back().constData() : nullptr);
    }

    const PgApi& api = conexao_.api();
    PgResultPtr result(api.execPrepared(conexao_.handle(), statementName_.toUtf8().constData(), int(values.size()),
                                        values.data(), nullptr, nullptr, 0),
                       PgResultDeleter{&api});
    if (!result || api.resultStatus(result.get()) != PGRES_TUPLES_OK)
        throw conexao_.lastError();
    rows_ = api.ntuples(result.get());
    row_ = 0;
    columns_.clear();
    for (int column = 0; column < api.nfields(result.get()); ++column)
        columns_.append(QString::fromUtf8(api.fname(result.get(), column)));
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
        const PgApi& api = conexao_.api();
        if (api.getisnull(result_.get(), row_, column))
            return QVariant();
        const char* value = api.getvalue(result_.get(), row_, column);
        const int length = api.getlength(result_.get(), row_, column);
        switch (kindOf(columns_[column])) {
        case ColumnKind::DateTime:
            return dateTimeFrom(value, length);
        case ColumnKind::Integer:
            return integerFrom(value);
        case ColumnKind::Text:
            return conexao_.clientEncoding().decode(value, length);
        }
    }
    throw Failure(QStringLiteral("Field '%1' not found").arg(name));
}

void VisitQuery::connectionClosing() noexcept
{
    if (isPrepared()) {
        const QByteArray deallocate = "DEALLOCATE " + statementName_.toUtf8();
        PgResultPtr ignored(conexao_.api().exec(conexao_.handle(), deallocate.constData()),
                            PgResultDeleter{&conexao_.api()});
    }
    preparedOn_.reset();
    close();
}
