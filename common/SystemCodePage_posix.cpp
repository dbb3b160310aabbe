#include "common/SystemCodePage.h"

#include <QStringEncoder>

#include <langinfo.h>
#include <locale.h>

namespace {

// Qt takes text of the environment to be UTF-8 where the locale does not say.
QString fallbackName()
{
    return QStringLiteral("UTF-8");
}

} // namespace

QString SystemCodePage::ansiName()
{
    // A locale object of its own, so the process's current locale is neither read
    // before QCoreApplication set it nor changed here.
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (environment == locale_t(nullptr))
        return fallbackName();
    const QByteArray name = nl_langinfo_l(CODESET, environment);
    freelocale(environment);
    return QStringEncoder(name.constData()).isValid() ? QString::fromLatin1(name) : fallbackName();
}

// Qt's converters know every code page here: none is the system's to convert, and
// append() and decode() are never called.
unsigned SystemCodePage::usable(unsigned)
{
    return 0;
}

unsigned SystemCodePage::named(const QString&)
{
    return 0;
}

void SystemCodePage::append(QByteArray&, unsigned, QStringView) {}

QString SystemCodePage::decode(unsigned, const char*, qsizetype)
{
    return QString();
}
