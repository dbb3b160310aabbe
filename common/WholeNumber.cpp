/*
 * Turns typed text into a 32-bit integer. parse() strips blanks, sign and base prefix in that
 * order and passes the bare digits to parseHex() or parseDecimal(). Those report bad input as an
 * empty optional, which parseWholeNumber() turns into the exception.
 */
#include "common/WholeNumber.h"

#include "common/Failure.h"

#include <QString>
#include <QStringView>

#include <limits>
#include <optional>

namespace {

// The value of a hexadecimal digit, or -1.
int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// At most eight significant hexadecimal digits, read as a 32-bit pattern; negating it
// wraps like the 32-bit arithmetic it stands for.
std::optional<qint32> parseHex(QStringView digits, bool negative)
{
    quint32 value = 0;
    int significant = 0;
    for (const QChar c : digits) {
        const int digit = hexDigit(c.unicode());
        if (digit < 0)
            return std::nullopt;
        // Leading zeros don't count: "$00000000FF" is 255, while "$100000000" has nine significant
        // digits and is refused before the shift could lose a bit.
        if (significant > 0 || digit != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = (value << 4) | quint32(digit);
    }
    // "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1; negating while still unsigned avoids signed
    // overflow.
    return negative ? static_cast<qint32>(0u - value) : static_cast<qint32>(value);
}

// Decimal digits within the 32-bit range, −2147483648 included.
std::optional<qint32> parseDecimal(QStringView digits, bool negative)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // 2147483648 itself passes, since it is valid after a "-"; without the sign the check
        // below refuses it. Stopping here also keeps long input from overflowing value.
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

std::optional<qint32> parse(QStringView text)
{
    // Only spaces before the sign are skipped; one after the sign or the digits fails as a
    // non-digit.
    while (text.startsWith(u' '))
        text = text.sliced(1);

    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }

    bool hex = false;
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X')) {
        hex = true;
        text = text.sliced(1);
    } else if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        hex = true;
        text = text.sliced(2);
    }

    // A lone "-" or "$" ends here; the digit loops would otherwise accept it as 0.
    if (text.isEmpty())
        return std::nullopt;
    return hex ? parseHex(text, negative) : parseDecimal(text, negative);
}

} // namespace

qint32 parseWholeNumber(const QString& text)
{
    if (const auto value = parse(text))
        return *value;
    throw Failure(QStringLiteral("'%1' is not a valid integer value").arg(text));
}
