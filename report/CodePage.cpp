#include "report/CodePage.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#elif defined(Q_OS_UNIX)
#include <langinfo.h>
#include <locale.h>
#endif

namespace {

#if !defined(Q_OS_WIN)
// Qt takes text of the environment to be UTF-8 where the locale does not say.
QString fallbackName()
{
    return QStringLiteral("UTF-8");
}
#endif

// In this mode Qt's converters mark a character the code page cannot hold by a byte
// 0 (instead of ICU's substitute 0x1A), which append() turns into "?". Report text
// never holds U+0000 (PostgreSQL text cannot), so every byte 0 is such a mark.
constexpr QStringConverter::Flags encoderFlags = QStringConverter::Flag::ConvertInvalidToNull;

std::unique_ptr<QStringEncoder> encoderFor(const QString& name)
{
    return std::make_unique<QStringEncoder>(name.toLatin1().constData(), encoderFlags);
}

#if defined(Q_OS_WIN)
// The Windows code page of a name, 0 for none: Qt built without ICU knows no Windows
// code page, so every code page but UTF-8 converts through WideCharToMultiByte.
UINT windowsCodePageOf(const QString& name)
{
    static const QRegularExpression numbered(QStringLiteral("^(?:windows-|cp|ibm)(\\d+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression iso(QStringLiteral("^iso-?8859-(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    if (name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return 0;
    UINT codePage = 0;
    if (const QRegularExpressionMatch match = numbered.match(name); match.hasMatch())
        codePage = match.captured(1).toUInt();
    else if (const QRegularExpressionMatch isoMatch = iso.match(name); isoMatch.hasMatch())
        codePage = 28590 + isoMatch.captured(1).toUInt();
    return codePage != 0 && IsValidCodePage(codePage) ? codePage : 0;
}
#endif

} // namespace

QString CodePage::systemName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows-%1").arg(GetACP());
#elif defined(Q_OS_UNIX)
    // A locale object of its own, so the process's current locale is neither read
    // before QCoreApplication set it nor changed here.
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (environment == locale_t(nullptr))
        return fallbackName();
    const QByteArray name = nl_langinfo_l(CODESET, environment);
    freelocale(environment);
    return QStringEncoder(name.constData()).isValid() ? QString::fromLatin1(name) : fallbackName();
#else
    return fallbackName();
#endif
}

CodePage::CodePage(const QString& name)
    : name_(name.isEmpty() ? systemName() : name), encoder_(encoderFor(name_))
{
#if defined(Q_OS_WIN)
    windowsCodePage_ = windowsCodePageOf(name_);
#endif
}

CodePage::~CodePage() = default;

bool CodePage::isValid() const noexcept
{
#if defined(Q_OS_WIN)
    if (windowsCodePage_ != 0)
        return true;
#endif
    return encoder_->isValid();
}

void CodePage::append(QByteArray& out, QStringView text)
{
#if defined(Q_OS_WIN)
    if (windowsCodePage_ != 0) {
        appendWindows(out, text);
        return;
    }
#endif
    const qsizetype start = out.size();
    out.resize(start + encoder_->requiredSpace(text.size()));
    char* const begin = out.data() + start;
    char* const end = encoder_->appendToBuffer(begin, text);
    std::replace(begin, end, '\0', '?');
    out.resize(end - out.constData());
}

#if defined(Q_OS_WIN)
void CodePage::appendWindows(QByteArray& out, QStringView text) const
{
    if (text.isEmpty())
        return;
    // No best fit ("L" for "Ł"): a character the code page cannot hold becomes "?", as
    // on every other system, so a file says where a name lost a letter.
    const auto* wide = reinterpret_cast<LPCWCH>(text.utf16());
    const int length = int(text.size());
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    const char* replacement = "?";
    int size = WideCharToMultiByte(windowsCodePage_, flags, wide, length, nullptr, 0, replacement, nullptr);
    if (size == 0) {
        // Code pages such as GB18030 take neither.
        flags = 0;
        replacement = nullptr;
        size = WideCharToMultiByte(windowsCodePage_, flags, wide, length, nullptr, 0, nullptr, nullptr);
    }
    const qsizetype start = out.size();
    out.resize(start + size);
    WideCharToMultiByte(windowsCodePage_, flags, wide, length, out.data() + start, size, replacement, nullptr);
}
#endif
