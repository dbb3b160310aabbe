#include "report/file/CodePage.h"

#include "common/SystemCodePage.h"

#include <QByteArray>
#include <QStringEncoder>

#include <algorithm>

namespace {

// In this mode Qt's converters mark a character the code page cannot hold by a byte
// 0 (instead of ICU's substitute 0x1A), which append() turns into "?". Report text
// never holds U+0000 (PostgreSQL text cannot), so every byte 0 is such a mark.
constexpr QStringConverter::Flags encoderFlags = QStringConverter::Flag::ConvertInvalidToNull;

std::unique_ptr<QStringEncoder> encoderFor(const QString& name)
{
    return std::make_unique<QStringEncoder>(name.toLatin1().constData(), encoderFlags);
}

} // namespace

QString CodePage::systemName()
{
    return SystemCodePage::ansiName();
}

CodePage::CodePage(const QString& name)
    : name_(name.isEmpty() ? systemName() : name), encoder_(encoderFor(name_)),
      systemCodePage_(SystemCodePage::named(name_))
{
}

CodePage::~CodePage() = default;

bool CodePage::isValid() const noexcept
{
    return systemCodePage_ != 0 || encoder_->isValid();
}

void CodePage::append(QByteArray& out, QStringView text)
{
    if (systemCodePage_ != 0) {
        SystemCodePage::append(out, systemCodePage_, text);
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + encoder_->requiredSpace(text.size()));
    char* const begin = out.data() + start;
    char* const end = encoder_->appendToBuffer(begin, text);
    std::replace(begin, end, '\0', '?');
    out.resize(end - out.constData());
}
