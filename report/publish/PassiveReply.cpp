#include "report/publish/PassiveReply.h"

#include <algorithm>
#include <array>

namespace {

bool isAsciiDigit(QStringView text, qsizetype at)
{
    return at >= 0 && at < text.size() && text[at] >= u'0' && text[at] <= u'9';
}

// One number at `at`, after any blanks. Moves `at` past it; -1 when there is none or
// it is worth more than 255. The value stops growing past 255, so that no run of
// digits can wrap around to a small one.
int passiveNumber(QStringView text, qsizetype& at)
{
    while (at < text.size() && text[at] == u' ')
        ++at;
    int value = 0;
    const qsizetype begin = at;
    for (; isAsciiDigit(text, at); ++at)
        value = std::min(value * 10 + (text[at].unicode() - u'0'), 256);
    return at == begin || value > 255 ? -1 : value;
}

// The six numbers h1,h2,h3,h4,p1,p2 that start at `at`, or nothing.
std::optional<std::array<int, 6>> passiveNumbers(QStringView text, qsizetype at)
{
    std::array<int, 6> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0 && !(at < text.size() && text[at++] == u','))
            return std::nullopt;
        numbers[i] = passiveNumber(text, at);
        if (numbers[i] < 0)
            return std::nullopt;
    }
    return numbers;
}

} // namespace

std::optional<quint16> PassiveReply::dataPort(QStringView text)
{
    // A run starts only where a number does, never inside one.
    for (qsizetype start = 0; start < text.size(); ++start) {
        if (!isAsciiDigit(text, start) || isAsciiDigit(text, start - 1))
            continue;
        if (const auto numbers = passiveNumbers(text, start)) {
            const auto port = static_cast<quint16>((*numbers)[4] * 256 + (*numbers)[5]);
            return port == 0 ? std::nullopt : std::optional<quint16>(port);
        }
    }
    return std::nullopt;
}
