#include "server/BarChart.h"

#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"

#include <QDate>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The drawing's own units (the viewBox); the page scales it to its width.
namespace columns {
constexpr int left = 52;  // room for the scale's numbers
constexpr int top = 30;   // room for the legend and the tallest bar's value
constexpr int plot = 180; // height of the tallest possible bar
constexpr int slot = 30;  // width given to each bar
constexpr int barWidth = 20;
constexpr int bottom = 34; // the day and the day of the week
constexpr int right = 12;
constexpr int digitWidth = 6; // of the values' bold 10-unit digits, dots included, about
} // namespace columns

namespace rows {
constexpr int label = 270;  // room for the names, right-aligned against the bars
constexpr int plot = 580;   // length of the longest possible bar
constexpr int valueRoom = 70;
constexpr int line = 22;
constexpr int barHeight = 14;
constexpr int top = 6;
constexpr int bottom = 24; // the scale's numbers
constexpr qsizetype longestLabel = 40;
} // namespace rows

QString n(qint64 value)
{
    return QString::number(value);
}

// The drawing's pieces, shared by both orientations. Colours and text alignment come
// from the style sheet's classes (.grafico ...), so each element carries only its place.

void writeRect(HtmlWriter& page, qint64 x, qint64 y, qint64 width, qint64 height, QStringView shadeClass)
{
    page.raw(u"<rect class=\"")
        .raw(shadeClass)
        .raw(u"\" x=\"")
        .raw(n(x))
        .raw(u"\" y=\"")
        .raw(n(y))
        .raw(u"\" width=\"")
        .raw(n(width))
        .raw(u"\" height=\"")
        .raw(n(height))
        .raw(u"\"/>");
}

void writeRect(HtmlWriter& page, qint64 x, qint64 y, qint64 width, qint64 height, BarChart::Shade shade)
{
    writeRect(page, x, y, width, height, BarChart::shadeClass(shade));
}

// A line of the scale: the zero line darker than the others.
void writeScaleLine(HtmlWriter& page, qint64 x1, qint64 y1, qint64 x2, qint64 y2, bool zero)
{
    page.raw(zero ? QStringView(u"<line class=\"zero\" x1=\"") : QStringView(u"<line class=\"guia\" x1=\""))
        .raw(n(x1))
        .raw(u"\" y1=\"")
        .raw(n(y1))
        .raw(u"\" x2=\"")
        .raw(n(x2))
        .raw(u"\" y2=\"")
        .raw(n(y2))
        .raw(u"\"/>");
}

// Opens a <text> element; the caller writes its content and closes it. classes: the
// text's kind (eixo, valor, nomebarra) and its anchor (meio, fim), if any.
HtmlWriter& openText(HtmlWriter& page, QStringView classes, qint64 x, qint64 y)
{
    return page.raw(u"<text class=\"").raw(classes).raw(u"\" x=\"").raw(n(x)).raw(u"\" y=\"").raw(n(y)).raw(u"\">");
}

// A bar's length in drawing units: its share of the scale, rounded, at least 1 for any
// value above zero so that a small count is never invisible.
qint64 lengthOf(qint64 value, qint64 scaleTop, int full)
{
    if (value <= 0)
        return 0;
    return std::max<qint64>(1, (value * full + scaleTop / 2) / scaleTop);
}

// A column's value above it at (x, y): upright, turned a quarter to the left, where
// values are wider than a column's slot.
void writeColumnValue(HtmlWriter& page, qint64 value, qint64 x, qint64 y, bool upright)
{
    if (upright) {
        page.raw(u"<text class=\"valor\" x=\"")
            .raw(n(x + 3))
            .raw(u"\" y=\"")
            .raw(n(y))
            .raw(u"\" transform=\"rotate(-90 ")
            .raw(n(x + 3))
            .raw(u" ")
            .raw(n(y))
            .raw(u")\">");
    } else {
        openText(page, u"valor meio", x, y);
    }
    page.number(value).raw(u"</text>");
}

// The legend of the shades, ending at right: a square of each and its name.
void writeShadeLegend(HtmlWriter& page, int right)
{
    const std::pair<BarChart::Shade, QStringView> entries[] = {{BarChart::Shade::Weekday, u"Segunda a sexta"},
                                                               {BarChart::Shade::Saturday, u"Sábado"},
                                                               {BarChart::Shade::Sunday, u"Domingo"}};
    int x = right - 330;
    for (const auto& [shade, name] : entries) {
        writeRect(page, x, 6, 12, 12, shade);
        openText(page, u"eixo", x + 17, 16).raw(name).raw(u"</text>");
        x += shade == BarChart::Shade::Weekday ? 130 : 90;
    }
}

namespace split {
constexpr int left = 4;
constexpr int length = 600; // the whole bar
constexpr int top = 4;
constexpr int height = 28;
constexpr int legendTop = 44;
constexpr int legendLine = 20;
constexpr int gap = 2;            // between parts, so that two shades never touch
constexpr int labelledWidth = 44; // the narrowest part that holds its share as text
constexpr int shades = 4;
} // namespace split

// The style sheet's class of the i-th part's shade of a split, darkest first.
QString partShade(std::size_t i)
{
    return QStringLiteral("parte") + QString::number(i % split::shades + 1);
}

QString shareText(const BarChart::Bar& bar, qint64 total)
{
    return bar.label + QStringLiteral(": ") + BrazilianText::percent(bar.value, total) + QStringLiteral(" (") +
           BrazilianText::count(bar.value, QStringLiteral("visita"), QStringLiteral("visitas")) + u')';
}

// A part of a split from x to x + width, with its share inside when it fits (light text
// on the darkest shade), and its line of the legend.
void writePart(HtmlWriter& page, const BarChart::Bar& bar, std::size_t i, qint64 total, qint64 x, qint64 width)
{
    using namespace split;
    page.raw(u"<g><title>").text(shareText(bar, total)).raw(u"</title>");
    writeRect(page, x, top, width, height, partShade(i));
    if (width >= labelledWidth)
        openText(page, i % shades == 0 ? QStringView(u"valor claro meio") : QStringView(u"valor meio"), x + width / 2,
                 top + height / 2 + 4)
            .text(BrazilianText::percent(bar.value, total))
            .raw(u"</text>");
    const qint64 y = legendTop + static_cast<qint64>(i) * legendLine;
    writeRect(page, left, y - 11, 12, 12, partShade(i));
    openText(page, u"nomebarra", left + 18, y).text(shareText(bar, total)).raw(u"</text></g>");
}

} // namespace

BarChart::Shade BarChart::shadeOf(const QDate& day)
{
    switch (day.dayOfWeek()) {
    case Qt::Saturday:
        return Shade::Saturday;
    case Qt::Sunday:
        return Shade::Sunday;
    default:
        return Shade::Weekday;
    }
}

QStringView BarChart::shadeClass(Shade shade)
{
    switch (shade) {
    case Shade::Weekday:
        return u"semana";
    case Shade::Saturday:
        return u"sab";
    case Shade::Sunday:
        return u"dom";
    }
    return {};
}

BarChart::BarChart(QString title, QString description, std::vector<Bar> bars, QString caption)
    : title_(std::move(title)), description_(std::move(description)), bars_(std::move(bars)),
      caption_(std::move(caption))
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

void BarChart::writeOpening(HtmlWriter& page, int width, int height, QStringView figureClass) const
{
    page.raw(u"<figure class=\"").raw(figureClass).raw(u"\">");
    if (!caption_.isEmpty())
        page.raw(u"<figcaption>").text(caption_).raw(u"</figcaption>");
    page.raw(u"<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" viewBox=\"0 0 ")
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
    qint64 step = 1;
    const qint64 topValue = scaleTop(&step);

    // Values wider than a bar's slot ("10.506") stand upright above their bars, with
    // room above the tallest one.
    qsizetype widestValue = 0;
    for (const Bar& bar : bars_)
        widestValue = std::max(widestValue, BrazilianText::number(bar.value).size());
    const int valueLength = static_cast<int>(widestValue) * digitWidth;
    const bool upright = valueLength > slot - 4;
    const int plotTop = upright ? top + valueLength : top;

    const int width = left + count * slot + right;
    const int height = plotTop + plot + bottom;
    const int baseline = plotTop + plot;

    writeOpening(page, width, height);

    // The scale: a light line and the number at each step.
    for (qint64 value = 0; value <= topValue; value += step) {
        const qint64 y = baseline - lengthOf(value, topValue, plot);
        writeScaleLine(page, left - 4, y, width - right, y, value == 0);
        openText(page, u"eixo fim", left - 8, y + 4).number(value).raw(u"</text>");
    }

    bool weekend = false;
    for (int i = 0; i < count; ++i) {
        const Bar& bar = bars_[static_cast<std::size_t>(i)];
        weekend = weekend || bar.shade != Shade::Weekday;
        const qint64 length = lengthOf(bar.value, topValue, plot);
        const int x = left + i * slot + (slot - barWidth) / 2;
        const int middle = left + i * slot + slot / 2;
        page.raw(u"<g>");
        writeBarTitle(page, bar);
        if (length > 0) {
            writeRect(page, x, baseline - length, barWidth, length, bar.shade);
            writeColumnValue(page, bar.value, middle, baseline - length - 4, upright);
        }
        openText(page, u"eixo meio", middle, baseline + 14).text(bar.label).raw(u"</text></g>");
    }

    if (weekend)
        writeShadeLegend(page, width - right);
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
        writeScaleLine(page, x, top, x, baseline + 4, value == 0);
        openText(page, u"eixo meio", x, baseline + 17).number(value).raw(u"</text>");
    }

    for (int i = 0; i < count; ++i) {
        const Bar& bar = bars_[static_cast<std::size_t>(i)];
        const qint64 length = lengthOf(bar.value, topValue, plot);
        const int y = top + i * line + (line - barHeight) / 2;
        const int textY = y + barHeight - 3;
        QStringView shown = bar.label;
        if (shown.size() > longestLabel) {
            qsizetype cut = longestLabel - 1;
            if (shown[cut].isLowSurrogate()) // never half of a character
                --cut;
            shown = shown.left(cut);
        }
        page.raw(u"<g>");
        writeBarTitle(page, bar);
        openText(page, u"nomebarra fim", label - 8, textY).text(shown);
        if (shown.size() < bar.label.size())
            page.raw(u"…");
        page.raw(u"</text>");
        if (length > 0)
            writeRect(page, label, y, length, barHeight, bar.shade);
        openText(page, u"valor", label + length + 5, textY).number(bar.value).raw(u"</text></g>");
    }
    page.raw(u"</svg></figure>\n");
}

void BarChart::writeSplit(HtmlWriter& page) const
{
    using namespace split;
    std::vector<Bar> parts;
    std::copy_if(bars_.begin(), bars_.end(), std::back_inserter(parts), [](const Bar& bar) { return bar.value > 0; });
    qint64 total = 0;
    for (const Bar& part : parts)
        total += part.value;
    writeOpening(page, left * 2 + length, legendTop + static_cast<int>(parts.size()) * legendLine, u"grafico divisao");
    // Each part begins where the ones before it end, rounded once, so the parts fill
    // the bar exactly whatever the rounding.
    qint64 before = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const qint64 start = left + (before * length + total / 2) / total;
        before += parts[i].value;
        const qint64 end = left + (before * length + total / 2) / total;
        writePart(page, parts[i], i, total, start, std::max<qint64>(1, end - start - (i + 1 < parts.size() ? gap : 0)));
    }
    page.raw(u"</svg></figure>\n");
}
