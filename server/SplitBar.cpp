#include "server/SplitBar.h"

#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"

#include <algorithm>
#include <utility>

namespace {

// The drawing's own units (the viewBox); the page scales it to its width.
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

QString unitsOf(qint64 value)
{
    return QString::number(value);
}

// The style sheet's class of the i-th part's shade, darkest first.
QString shadeOf(std::size_t i)
{
    return QStringLiteral("parte") + QString::number(i % split::shades + 1);
}

QString shareText(const SplitBar::Part& part, qint64 total)
{
    return part.label + QStringLiteral(": ") + BrazilianText::percent(part.value, total) + QStringLiteral(" (") +
           BrazilianText::count(part.value, QStringLiteral("visita"), QStringLiteral("visitas")) + u')';
}

void writeBox(HtmlWriter& page, const QString& shade, qint64 x, qint64 y, qint64 width, qint64 height)
{
    page.raw(u"<rect class=\"")
        .raw(shade)
        .raw(u"\" x=\"")
        .raw(unitsOf(x))
        .raw(u"\" y=\"")
        .raw(unitsOf(y))
        .raw(u"\" width=\"")
        .raw(unitsOf(width))
        .raw(u"\" height=\"")
        .raw(unitsOf(height))
        .raw(u"\"/>");
}

} // namespace

SplitBar::SplitBar(QString title, QString description, std::vector<Part> parts)
    : title_(std::move(title)), description_(std::move(description))
{
    std::copy_if(parts.begin(), parts.end(), std::back_inserter(parts_), [](const Part& part) { return part.value > 0; });
    for (const Part& part : parts_)
        total_ += part.value;
}

void SplitBar::write(HtmlWriter& page) const
{
    using namespace split;
    const int width = left * 2 + length;
    const int drawingHeight = legendTop + static_cast<int>(parts_.size()) * legendLine;
    page.raw(u"<figure class=\"grafico divisao\"><svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" viewBox=\"0 0 ")
        .raw(unitsOf(width))
        .raw(u" ")
        .raw(unitsOf(drawingHeight))
        .raw(u"\" width=\"")
        .raw(unitsOf(width))
        .raw(u"\" height=\"")
        .raw(unitsOf(drawingHeight))
        .raw(u"\" aria-label=\"")
        .text(title_)
        .raw(u"\"><title>")
        .text(title_)
        .raw(u"</title><desc>")
        .text(description_)
        .raw(u"</desc>");
    // Each part begins where the ones before it end, rounded once, so the parts fill
    // the bar exactly whatever the rounding.
    qint64 before = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& part = parts_[i];
        const qint64 start = left + (before * length + total_ / 2) / total_;
        before += part.value;
        const qint64 end = left + (before * length + total_ / 2) / total_;
        const qint64 partWidth = std::max<qint64>(1, end - start - (i + 1 < parts_.size() ? gap : 0));
        page.raw(u"<g><title>").text(shareText(part, total_)).raw(u"</title>");
        writeBox(page, shadeOf(i), start, top, partWidth, height);
        if (partWidth >= labelledWidth)
            page.raw(i % shades == 0 ? QStringView(u"<text class=\"valor claro meio\" x=\"")
                                     : QStringView(u"<text class=\"valor meio\" x=\""))
                .raw(unitsOf(start + partWidth / 2))
                .raw(u"\" y=\"")
                .raw(unitsOf(top + height / 2 + 4))
                .raw(u"\">")
                .text(BrazilianText::percent(part.value, total_))
                .raw(u"</text>");
        const int y = legendTop + static_cast<int>(i) * legendLine;
        writeBox(page, shadeOf(i), left, y - 11, 12, 12);
        page.raw(u"<text class=\"nomebarra\" x=\"")
            .raw(unitsOf(left + 18))
            .raw(u"\" y=\"")
            .raw(unitsOf(y))
            .raw(u"\">")
            .text(shareText(part, total_))
            .raw(u"</text></g>");
    }
    page.raw(u"</svg></figure>\n");
}
