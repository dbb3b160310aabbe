#include "server/BrazilianText.h"

#include "common/ReportFileLayout.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <array>

namespace {

// What a share or a mean of nothing shows.
QString noFigure()
{
    return QStringLiteral("–");
}

} // namespace

QString BrazilianText::monthName(int month)
{
    static const std::array<QString, 12> names = {
        QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
        QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
        QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
        QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro"),
    };
    Q_ASSERT(month >= 1 && month <= 12);
    return names[static_cast<std::size_t>(month - 1)];
}

QString BrazilianText::weekdayShort(int dayOfWeek)
{
    static const std::array<QString, 7> names = {
        QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"), QStringLiteral("qui"),
        QStringLiteral("sex"), QStringLiteral("sáb"), QStringLiteral("dom"),
    };
    Q_ASSERT(dayOfWeek >= 1 && dayOfWeek <= 7);
    return names[static_cast<std::size_t>(dayOfWeek - 1)];
}

QString BrazilianText::competence(const QDate& first, const QDate& last)
{
    const QString firstMonth = monthName(first.month());
    const QString lastMonthYear = monthName(last.month()) + QStringLiteral(" de ") + QString::number(last.year());
    if (first.year() == last.year() && first.month() == last.month())
        return lastMonthYear;
    if (first.year() == last.year())
        return firstMonth + QStringLiteral(" a ") + lastMonthYear;
    return firstMonth + QStringLiteral(" de ") + QString::number(first.year()) + QStringLiteral(" a ") +
           lastMonthYear;
}

QString BrazilianText::date(const QDate& day)
{
    return day.toString(ReportFileLayout::brazilianShortDate);
}

QString BrazilianText::number(qint64 value)
{
    // Digits of the magnitude as unsigned, so that the smallest qint64 has one too.
    quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    std::array<char16_t, 32> buffer{};
    std::size_t at = buffer.size();
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            buffer[--at] = u'.';
        buffer[--at] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0)
        buffer[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(buffer.data() + at), static_cast<qsizetype>(buffer.size() - at));
}

QString BrazilianText::count(qint64 value, const QString& singular, const QString& plural)
{
    return number(value) + u' ' + (value == 1 ? singular : plural);
}

QString BrazilianText::brasiliaTime(const QDateTime& instant)
{
    // Brazil has kept −03:00 all year since 2019; the zone data also knows the summer
    // times before that.
    static const QTimeZone zone = [] {
        QTimeZone named(QByteArrayLiteral("America/Sao_Paulo"));
        return named.isValid() ? named : QTimeZone(-3 * 3600);
    }();
    const QDateTime local = instant.toTimeZone(zone);
    const int offsetMinutes = local.offsetFromUtc() / 60;
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    const QString offset = QStringLiteral("UTC%1%2:%3")
                               .arg(offsetMinutes < 0 ? QStringLiteral("−") : QStringLiteral("+"))
                               .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
                               .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    return date(local.date()) + QStringLiteral(" às ") + local.toString(QStringLiteral("HH:mm")) +
           QStringLiteral(" (horário de Brasília, ") + offset + u')';
}

QString BrazilianText::byteSize(qint64 bytes)
{
    constexpr qint64 kilobyte = 1024;
    constexpr qint64 megabyte = 1024 * kilobyte;
    if (bytes >= megabyte && bytes % megabyte == 0)
        return number(bytes / megabyte) + QStringLiteral(" MB");
    if (bytes >= kilobyte && bytes % kilobyte == 0)
        return number(bytes / kilobyte) + QStringLiteral(" KB");
    return count(bytes, QStringLiteral("byte"), QStringLiteral("bytes"));
}

QString BrazilianText::percent(qint64 part, qint64 whole)
{
    if (whole == 0)
        return noFigure();
    return number((part * 100 + whole / 2) / whole) + u'%';
}

QString BrazilianText::mean(qint64 total, qint64 count)
{
    if (count == 0)
        return noFigure();
    return QString::number(static_cast<double>(total) / static_cast<double>(count), 'f', 1).replace(u'.', u',');
}

QString BrazilianText::monthShort(const QDate& month)
{
    return monthName(month.month()).left(3) + u'/' + QString::number(month.year());
}
