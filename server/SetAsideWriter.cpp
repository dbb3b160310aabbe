#include "server/SetAsideWriter.h"

#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"
#include "server/VisitReport.h"

void SetAsideWriter::write(HtmlWriter& page, const std::vector<SetAsideLine>& lines)
{
    const auto count = static_cast<qint64>(lines.size());
    const bool one = count == 1;
    page.raw(u"<section class=\"folha separadas\" id=\"separadas\">\n<h2>Linhas não consideradas</h2>\n<p><strong>")
        .text(BrazilianText::count(count, QStringLiteral("linha"), QStringLiteral("linhas")))
        .raw(one ? QStringView(u"</strong> do arquivo não foi considerada e está listada abaixo com o seu número e o "
                               u"seu conteúdo.</p>\n<p>Os totais deste relatório não incluem esta linha.</p>\n")
                 : QStringView(u"</strong> do arquivo não foram consideradas e estão listadas abaixo com o número e o "
                               u"conteúdo de cada uma.</p>\n<p>Os totais deste relatório não incluem estas "
                               u"linhas.</p>\n"))
        .raw(u"<table class=\"lista\"><thead><tr><th scope=\"col\" class=\"num\">Linha</th>"
             u"<th scope=\"col\">Conteúdo da linha</th><th scope=\"col\">Motivo</th></tr></thead>\n<tbody>\n");
    for (const SetAsideLine& line : lines) {
        page.raw(u"<tr><td class=\"num\">")
            .number(line.lineNumber)
            .raw(u"</td><td><code>")
            .text(line.text)
            .raw(u"</code></td><td>")
            .text(line.reason)
            .raw(u"</td></tr>\n");
    }
    page.raw(u"</tbody></table>\n</section>\n");
}
