#include "report/CodePage.h"

#include <QByteArray>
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
#if defined(Q_OS_WIN)
    // The system converter is the ANSI code page through WideCharToMultiByte, whose
    // default character is "?"; Qt builds without ICU know no other Windows code page.
    if (name.compare(CodePage::systemName(), Qt::CaseInsensitive) == 0)
        return std::make_unique<QStringEncoder>(QStringConverter::System, encoderFlags);
#endif
    return std::make_unique<QStringEncoder>(name.toLatin1().constData(), encoderFlags);
}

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
}

CodePage::~CodePage() = default;

bool CodePage::isValid() const noexcept
{
    return encoder_->isValid();
}

void CodePage::append(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + encoder_->requiredSpace(text.size()));
    char* const begin = out.data() + start;
    char* const end = encoder_->appendToBuffer(begin, text);
    std::replace(begin, end, '\0', '?');
    out.resize(end - out.constData());
}
