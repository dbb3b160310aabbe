// The whole-number parse of the month, year and port entries, on any text typed.
// Beyond crashes and undefined behaviour it checks two properties: a failure quotes
// the text exactly as typed, and a value it accepts, written in decimal, is read back
// as the same value.
#include "common/Failure.h"
#include "common/WholeNumber.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

std::optional<qint32> parsed(const QString& text)
{
    try {
        return parseWholeNumber(text);
    } catch (const Failure& f) {
        if (f.message() != QStringLiteral("'%1' is not a valid integer value").arg(text))
            std::abort();
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The entries hold UTF-16 text; reading the bytes as UTF-16 reaches every code unit.
    const QString text(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / sizeof(QChar)));
    const std::optional<qint32> value = parsed(text);
    if (value && parsed(QString::number(*value)) != value)
        std::abort();
    return 0;
}
