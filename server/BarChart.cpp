#include "server/BarChart.h"

#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"

#include <algorithm>
#include <utility>

namespace {

// The drawing's own units (the viewBox); the page scales it to its width.
namespace columns {
constexpr int left = 52;  // room for the scale's numbers
constexpr int top = 30;   // room for the legend and the tallest bar's value
constexpr int plot = 180; // height of the tallest possible bar
constexpr int slot = 30;  // width given to each bar
constexpr int bar = 20;
constexpr int bottom = 34; // the day and the day of the week
constexpr int right = 12;
} // namespace columns

namespace rows {
constexpr int label = 270;  // room for the names, right-aligned against the bars
constexpr int plot = 580;   // length of the longest possible bar
constexpr int valueRoom = 70;
constexpr int line = 22;
constexpr int bar = 14;
constexpr int top = 6;
constexpr int bottom = 24; // the scale's numbers
constexpr qsizetype longestLabel = 40;
} // namespace rows

QString fill(BarChart::Shade shade)
{
    switch (shade) {
    case BarChart::Shade::Weekday:
        return QStringLiteral("#0b5563");
    case BarChart::Shade::Saturday:
        return QStringLiteral("#5a9ab0");
    case BarChart::Shade::Sunday:
        return QStringLiteral("#a9cbd8");
    }
    return {};
}

QString n(qint64 value)
{
    return QString::number(value);
}

// A bar's length in drawing units: its share of the scale, rounded, at least 1 for any
// value above zero so that a small count is never invisible.
qint64 lengthOf(qint64 value, qint64 scaleTop, int full)
{
    if (value <= 0)
        return 0;
    return std::max<qint64>(1, (value * full + scaleTop / 2) / scaleTop);
}

} // namespace

BarChart::BarChart(QString title, QString description, std::vector<Bar> bars)
    : title_(std::move(title)), description_(std::move(description)), bars_(std::move(bars))
{
}

// The scale's end: a round number (1, 2 or 5 times a power of ten, times a whole
// number of steps) at or above the largest bar, in about four steps.
qint64 BarChart::scaleTop(qint64* step) const
{
    qint64 largest = 0;
    for (const Bar& bar : bars_)
        largest = std::max(largest, bar.value);
    if (largest <= 0) {
        *step = 1;
        return 1;
    }
    const qint64 wanted = std::max<qint64>(1, (largest + 3) / 4);
    qint64 power = 1;
    while (power * 10 <= wanted)
        power *= 10;
    *step = power;
    for (const qint64 factor : {1, 2, 5, 10}) {
        if (power * factor >= wanted) {
            *step = power * factor;
            break;
        }
    }
    return (largest + *step - 1) / *step * *step;
}

void BarChart::writeOpening(HtmlWriter& page, int width, int height) const
{
    page.raw(u"<figure class=\"grafico\"><svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" viewBox=\"0 0 ")
        .raw(n(width))
        .raw(u" ")
        .raw(n(height))
        .raw(u"\" width=\"")
        .raw(n(width))
        .raw(u"\" height=\"")
        .raw(n(height))
        .raw(u"\" aria-label=\"")
        .text(title_)
        .raw(u"\"><title>")
        .text(title_)
        .raw(u"</title><desc>")
        .text(description_)
        .raw(u"</desc>");
}

void BarChart::writeBarTitle(HtmlWriter& page, const Bar& bar) const
{
    page.raw(u"<title>");
    if (bar.detail.isEmpty())
        page.text(bar.label).raw(u": ").number(bar.value);
    else
        page.text(bar.detail);
    page.raw(u"</title>");
}

void BarChart::writeColumns(HtmlWriter& page) const
{
    using namespace columns;
    const int count = static_cast<int>(bars_.size());
    const int width = left + count * slot + right;
    const int height = top + plot + bottom;
    const int baseline = top + plot;
    qint64 step = 1;
    const qint64 topValue = scaleTop(&step);

    writeOpening(page, width, height);

    // The scale: a light line and the number at each step.
    for (qint64 value = 0; value <= topValue; value += step) {
        const qint64 y = baseline - lengthOf(value, topValue, plot);
        page.raw(u"<line x1=\"")
            .raw(n(left - 4))
            .raw(u"\" x2=\"")
            .raw(n(width - right))
            .raw(u"\" y1=\"")
            .raw(n(y))
            .raw(u"\" y2=\"")
            .raw(n(y))
            .raw(value == 0 ? QStringView(u"\" stroke=\"#8d99a6\"/>") : QStringView(u"\" stroke=\"#e1e6ea\"/>"))
            .raw(u"<text class=\"eixo\" x=\"")
            .raw(n(left - 8))
            .raw(u"\" y=\"")
            .raw(n(y + 4))
            .raw(u"\" text-anchor=\"end\">")
            .number(value)
            .raw(u"</text>");
    }

    bool weekend = false;
    for (int i = 0; i < count; ++i) {
        const Bar& bar = bars_[static_cast<std::size_t>(i)];
        weekend = weekend || bar.shade != Shade::Weekday;
        const qint64 length = lengthOf(bar.value, topValue, plot);
        const int x = left + i * slot + (slot - columns::bar) / 2;
        const int middle = left + i * slot + slot / 2;
        page.raw(u"<g>");
        writeBarTitle(page, bar);
        if (length > 0) {
            page.raw(u"<rect x=\"")
                .raw(n(x))
                .raw(u"\" y=\"")
                .raw(n(baseline - length))
                .raw(u"\" width=\"")
                .raw(n(columns::bar))
                .raw(u"\" height=\"")
                .raw(n(length))
                .raw(u"\" fill=\"")
                .raw(fill(bar.shade))
                .raw(u"\"/>")
                .raw(u"<text class=\"valor\" x=\"")
                .raw(n(middle))
                .raw(u"\" y=\"")
                .raw(n(baseline - length - 4))
                .raw(u"\" text-anchor=\"middle\">")
                .number(bar.value)
                .raw(u"</text>");
        }
        page.raw(u"<text class=\"eixo\" x=\"")
            .raw(n(middle))
            .raw(u"\" y=\"")
            .raw(n(baseline + 14))
            .raw(u"\" text-anchor=\"middle\">")
            .text(bar.label)
            .raw(u"</text></g>");
    }

    if (weekend) {
        // Top right: a square of each shade and its name.
        const std::pair<Shade, QStringView> entries[] = {
            {Shade::Weekday, u"Segunda a sexta"}, {Shade::Saturday, u"Sábado"}, {Shade::Sunday, u"Domingo"}};
        int x = width - right - 330;
        for (const auto& [shade, name] : entries) {
            page.raw(u"<rect x=\"")
                .raw(n(x))
                .raw(u"\" y=\"6\" width=\"12\" height=\"12\" fill=\"")
                .raw(fill(shade))
                .raw(u"\"/><text class=\"eixo\" x=\"")
                .raw(n(x + 17))
                .raw(u"\" y=\"16\">")
                .raw(name)
                .raw(u"</text>");
            x += shade == Shade::Weekday ? 130 : 90;
        }
    }
    page.raw(u"</svg></figure>\n");
}

void BarChart::writeRows(HtmlWriter& page) const
{
    using namespace rows;
    const int count = static_cast<int>(bars_.size());
    const int width = label + plot + valueRoom;
    const int height = top + count * line + bottom;
    const int baseline = top + count * line;
    qint64 step = 1;
    const qint64 topValue = scaleTop(&step);

    writeOpening(page, width, height);

    for (qint64 value = 0; value <= topValue; value += step) {
        const qint64 x = label + lengthOf(value, topValue, plot);
        page.raw(u"<line x1=\"")
            .raw(n(x))
            .raw(u"\" x2=\"")
            .raw(n(x))
            .raw(u"\" y1=\"")
            .raw(n(top))
            .raw(u"\" y2=\"")
            .raw(n(baseline + 4))
            .raw(value == 0 ? QStringView(u"\" stroke=\"#8d99a6\"/>") : QStringView(u"\" stroke=\"#e1e6ea\"/>"))
            .raw(u"<text class=\"eixo\" x=\"")
            .raw(n(x))
            .raw(u"\" y=\"")
            .raw(n(baseline + 17))
            .raw(u"\" text-anchor=\"middle\">")
            .number(value)
            .raw(u"</text>");
    }

    for (int i = 0; i < count; ++i) {
        const Bar& bar = bars_[static_cast<std::size_t>(i)];
        const qint64 length = lengthOf(bar.value, topValue, plot);
        const int y = top + i * line + (line - rows::bar) / 2;
        const int textY = y + rows::bar - 3;
        QStringView shown = bar.label;
        if (shown.size() > longestLabel) {
            qsizetype cut = longestLabel - 1;
            if (shown[cut].isLowSurrogate()) // never half of a character
                --cut;
            shown = shown.left(cut);
        }
        page.raw(u"<g>");
        writeBarTitle(page, bar);
        page.raw(u"<text class=\"nomebarra\" x=\"")
            .raw(n(label - 8))
            .raw(u"\" y=\"")
            .raw(n(textY))
            .raw(u"\" text-anchor=\"end\">")
            .text(shown);
        if (shown.size() < bar.label.size())
            page.raw(u"…");
        page.raw(u"</text>");
        if (length > 0) {
            page.raw(u"<rect x=\"")
                .raw(n(label))
                .raw(u"\" y=\"")
                .raw(n(y))
                .raw(u"\" width=\"")
                .raw(n(length))
                .raw(u"\" height=\"")
                .raw(n(rows::bar))
                .raw(u"\" fill=\"")
                .raw(fill(bar.shade))
                .raw(u"\"/>");
        }
        page.raw(u"<text class=\"valor\" x=\"")
            .raw(n(label + length + 5))
            .raw(u"\" y=\"")
            .raw(n(textY))
            .raw(u"\">")
            .number(bar.value)
            .raw(u"</text></g>");
    }
    page.raw(u"</svg></figure>\n");
}
