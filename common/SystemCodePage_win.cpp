/*
 * Maps encoding names to Windows code page numbers and converts text with them. A number counts
 * only once usable() has confirmed it with the system, so 0 means "not convertible here"
 * throughout. Both conversions call the Windows function twice, first with no output buffer to
 * learn the size, then to fill a buffer of that size.
 */
#include "common/SystemCodePage.h"

#include <QRegularExpression>

#include <qt_windows.h>

QString SystemCodePage::ansiName()
{
    return QStringLiteral("windows-%1").arg(GetACP());
}

unsigned SystemCodePage::usable(unsigned number)
{
    return number != 0 && IsValidCodePage(number) ? number : 0;
}

unsigned SystemCodePage::named(const QString& name)
{
    static const QRegularExpression numbered(QStringLiteral("^(?:windows-|cp|ibm)(\\d+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression iso(QStringLiteral("^iso-?8859-(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    if (name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return 0;
    if (const QRegularExpressionMatch match = numbered.match(name); match.hasMatch())
        return usable(match.captured(1).toUInt());
    // Windows numbers the ISO-8859 parts from 28590 upwards, so "ISO-8859-15" gives 28605;
    // usable() then turns parts the system lacks into 0.
    if (const QRegularExpressionMatch match = iso.match(name); match.hasMatch())
        return usable(28590 + match.captured(1).toUInt());
    return 0;
}

void SystemCodePage::append(QByteArray& out, unsigned codePage, QStringView text)
{
    if (text.isEmpty())
        return;
    const auto* wide = reinterpret_cast<LPCWCH>(text.utf16());
    const int length = int(text.size());
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    const char* replacement = "?";
    int size = WideCharToMultiByte(codePage, flags, wide, length, nullptr, 0, replacement, nullptr);
    // A size of 0 for non-empty text means the call was refused, so it is repeated without the
    // flag and the replacement; the final call must use the same pair for its size to match.
    if (size == 0) {
        // Code pages such as GB18030 take neither.
        flags = 0;
        replacement = nullptr;
        size = WideCharToMultiByte(codePage, flags, wide, length, nullptr, 0, nullptr, nullptr);
    }
    // The converted bytes go after what out already holds.
    const qsizetype start = out.size();
    out.resize(start + size);
    WideCharToMultiByte(codePage, flags, wide, length, out.data() + start, size, replacement, nullptr);
}

QString SystemCodePage::decode(unsigned codePage, const char* bytes, qsizetype length)
{
    if (length == 0)
        return QString();
    const int size = MultiByteToWideChar(codePage, 0, bytes, int(length), nullptr, 0);
    QString text(size, Qt::Uninitialized);
    MultiByteToWideChar(codePage, 0, bytes, int(length), reinterpret_cast<wchar_t*>(text.data()), size);
    return text;
}
