#pragma once

#include <QString>
#include <QtGlobal>

class QDate;
class QDateTime;

// The words and number forms of the server's pages, in Brazilian Portuguese. The pages
// never depend on the machine's locale: a server abroad shows the same page.
class BrazilianText {
public:
    // "janeiro" .. "dezembro" for 1..12 (lower case, as Brazilian usage writes them).
    static QString monthName(int month);

    // "dom", "seg", .. "sáb" for Qt's day of week 7, 1, .. 6.
    static QString weekdayShort(int dayOfWeek);

    // "maio de 2026" for one month; "março a maio de 2026" or "novembro de 2025 a janeiro
    // de 2026" when first and last fall in different months. first <= last.
    static QString competence(const QDate& first, const QDate& last);

    // A day as the report file and Brazilian usage write it: "15/12/2026".
    static QString date(const QDate& day);

    // A whole number with "." between groups of three digits: 49.000, -1.234.
    static QString number(qint64 value);

    // part as a whole percentage of whole, rounded: "83%"; "–" when whole is zero.
    static QString percent(qint64 part, qint64 whole);

    // total / count with one decimal and a decimal comma, without groups of digits:
    // "4,5" for 9 and 2, "0,3" for 1 and 3; "–" when count is zero.
    static QString mean(qint64 total, qint64 count);

    // A month as a column heading: "abr/2017".
    static QString monthShort(const QDate& month);

    // The number and the word that agrees with it: "1 visita", "1.234 visitas".
    static QString count(qint64 value, const QString& singular, const QString& plural);

    // An instant as Brazil's official time (America/Sao_Paulo), the zone named:
    // "15/12/2026 às 07:34 (horário de Brasília, UTC−03:00)". Without the system's time
    // zone data the offset is Brasília's since 2019, −03:00.
    static QString brasiliaTime(const QDateTime& instant);

    // A size in bytes in the unit a person reads best: "64 MB", "512 KB", "900 bytes".
    // MB and KB are powers of 1024; a size that is not a whole number of them is shown
    // in the next smaller unit.
    static QString byteSize(qint64 bytes);
};
