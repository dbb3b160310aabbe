#include "support/ReportDom.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

QString textOf(const QString& html)
{
    QString text = html;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.trimmed();
}

} // namespace

QMap<QString, QString> ReportDom::totals(const QByteArray& dom)
{
    QMap<QString, QString> result;
    const QString html = QString::fromUtf8(dom);
    const QRegularExpression block(QStringLiteral(R"(<dl class="totais">(.*?)</dl>)"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression pair(QStringLiteral(R"(<dt>(.*?)</dt>\s*<dd>(.*?)</dd>)"),
                                  QRegularExpression::DotMatchesEverythingOption);
    auto pairs = pair.globalMatch(block.match(html).captured(1));
    while (pairs.hasNext()) {
        const QRegularExpressionMatch match = pairs.next();
        result.insert(textOf(match.captured(1)), textOf(match.captured(2)));
    }
    return result;
}

QStringList ReportDom::gridRow(const QByteArray& dom, const QString& professional)
{
    const QString html = QString::fromUtf8(dom);
    const QRegularExpression row(QStringLiteral(R"(<tr><th scope="row">(.*?)</th>(.*?)</tr>)"),
                                 QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression cell(QStringLiteral(R"(<td[^>]*>(.*?)</td>)"),
                                  QRegularExpression::DotMatchesEverythingOption);
    auto rows = row.globalMatch(html);
    while (rows.hasNext()) {
        const QRegularExpressionMatch match = rows.next();
        if (textOf(match.captured(1)) != professional)
            continue;
        QStringList cells;
        auto found = cell.globalMatch(match.captured(2));
        while (found.hasNext())
            cells << textOf(found.next().captured(1));
        return cells;
    }
    return {};
}

QStringList ReportDom::references(const QByteArray& html)
{
    static const QStringList attributes{QStringLiteral("src"),    QStringLiteral("href"),   QStringLiteral("action"),
                                        QStringLiteral("srcset"), QStringLiteral("poster"), QStringLiteral("data"),
                                        QStringLiteral("formaction"), QStringLiteral("background")};
    const QRegularExpression cssReference(QStringLiteral(R"(url\(\s*["']?([^"')]*)|@import\s*["']?([^"';\s]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    const auto addCss = [&](QStringView css) {
        auto found = cssReference.globalMatch(css);
        while (found.hasNext()) {
            const QRegularExpressionMatch match = found.next();
            result << match.captured(1) + match.captured(2);
        }
    };
    QXmlStreamReader reader(html);
    bool inStyle = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            inStyle = reader.name() == QLatin1StringView("style");
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (attributes.contains(attribute.name().toString(), Qt::CaseInsensitive))
                    result << attribute.value().toString();
                if (attribute.name() == QLatin1StringView("style"))
                    addCss(attribute.value());
            }
        } else if (token == QXmlStreamReader::Characters && inStyle) {
            addCss(reader.text());
        } else if (token == QXmlStreamReader::EndElement) {
            inStyle = false;
        }
    }
    if (reader.hasError())
        result << QStringLiteral("(not well-formed: %1)").arg(reader.errorString());
    return result;
}
