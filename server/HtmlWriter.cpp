#include "server/HtmlWriter.h"

#include "server/BrazilianText.h"
#include "server/ShownText.h"


namespace {

// One style sheet for every page. Colours: a dark teal for the bar and headings, light
// blue shades for Saturdays and Sundays that still show on a grey-scale printer. It
// holds no "<" or "&", which would need escaping in XML.
const char16_t styleText[] = uR"css(
:root{--tinta:#1d2733;--suave:#5b6673;--linha:#cfd6dd;--marca:#0b5563;--fundo:#f2f4f6;--sab:#e4eef6;--dom:#c9dcea}
*{box-sizing:border-box}
html{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{margin:0;background:var(--fundo);color:var(--tinta);font:15px/1.45 "Segoe UI","Noto Sans","DejaVu Sans","Liberation Sans",Arial,sans-serif}
.barra{background:var(--marca);color:#fff;padding:10px 28px;display:flex;flex-wrap:wrap;gap:8px 28px;align-items:baseline}
.barra .marca{font-weight:700;letter-spacing:.04em}
.barra .lugar{opacity:.85}
.barra nav{display:flex;flex-wrap:wrap;gap:4px 20px;margin-left:auto}
.barra a{color:#fff}
main{max-width:1360px;margin:0 auto;padding:24px 28px}
.folha{background:#fff;border:1px solid var(--linha);border-radius:6px;padding:20px 24px;margin:0 0 24px}
h1{font-size:1.6em;line-height:1.2;margin:0 0 .3em}
h2{font-size:1.3em;line-height:1.25;margin:0 0 .4em;color:var(--marca)}
h3{font-size:1.05em;margin:1.2em 0 .4em}
p{margin:.4em 0}
a{color:var(--marca)}
.sub{color:var(--suave)}
.totais{display:flex;flex-wrap:wrap;gap:12px;margin:16px 0 4px;padding:0}
.totais div{border:1px solid var(--linha);border-left:4px solid var(--marca);border-radius:4px;padding:6px 16px;min-width:170px}
.totais dt{font-size:.85em;color:var(--suave)}
.totais dd{margin:0;font-size:1.6em;font-weight:600;font-variant-numeric:tabular-nums}
.aviso{border:1px solid #d9a400;background:#fff7db;border-radius:4px;padding:8px 12px}
.vazio{font-size:1.2em;font-weight:600;margin:24px 0}
table{border-collapse:collapse}
caption{text-align:left;font-weight:600;padding:0 0 4px}
.rolagem{overflow-x:auto}
.rolagem+.rolagem{margin-top:14px}
.soimpressao{display:none}
.grade{font-size:12px;font-variant-numeric:tabular-nums;width:100%}
.grade th,.grade td{border:1px solid var(--linha);padding:2px 3px;text-align:center;min-width:1.9em}
.grade thead th{background:#f7f9fa;font-weight:600;line-height:1.15}
.grade thead th.nome{text-align:left;vertical-align:bottom}
.grade .dsem{display:block;font-size:.8em;font-weight:400;color:var(--suave)}
.grade tbody th,.grade tfoot th{text-align:left;font-weight:400;min-width:12em;max-width:24em}
.grade .sab{background:var(--sab)}
.grade .dom{background:var(--dom)}
.grade thead th.sab .dsem,.grade thead th.dom .dsem{color:var(--tinta)}
.grade .tot{background:#e9ecef;font-weight:600}
.grade tfoot th,.grade tfoot td{font-weight:600;border-top:2px solid #8d99a6}
.legenda{font-size:.85em;color:var(--suave);display:flex;flex-wrap:wrap;gap:4px 20px;margin:6px 0 0}
.amostra{display:inline-block;width:1.1em;height:.9em;border:1px solid var(--linha);vertical-align:-.1em;margin-right:.35em}
.amostra.sab{background:var(--sab)}
.amostra.dom{background:var(--dom)}
.lista{font-variant-numeric:tabular-nums;min-width:60%}
.lista th,.lista td{border-bottom:1px solid var(--linha);padding:4px 10px;text-align:left;vertical-align:top}
.lista thead th{border-bottom:2px solid #8d99a6}
.lista .num{text-align:right}
.lista code{white-space:pre-wrap;word-break:break-all;font:13px/1.35 "DejaVu Sans Mono","Liberation Mono",Consolas,monospace}
.grafico{margin:12px 0 4px}
.grafico figcaption{font-weight:600;margin:0 0 2px}
.grafico svg{display:block;width:100%;max-width:1000px;height:auto}
.serie .grafico svg{width:auto;max-width:100%}
.lado{display:flex;flex-wrap:wrap;column-gap:32px}
.grafico text{font-family:inherit}
.grafico .eixo{fill:#5b6673;font-size:11px}
.grafico .valor{fill:#1d2733;font-size:10px;font-weight:600}
.grafico .nomebarra{fill:#1d2733;font-size:12px}
.grafico .meio{text-anchor:middle}
.grafico .fim{text-anchor:end}
.grafico .zero{stroke:#8d99a6}
.grafico .guia{stroke:#e1e6ea}
.grafico .semana{fill:#0b5563}
.grafico .sab{fill:#5a9ab0}
.grafico .dom{fill:#a9cbd8}
.grafico .parte1{fill:#0b5563}
.grafico .parte2{fill:#5a9ab0}
.grafico .parte3{fill:#a9cbd8}
.grafico .parte4{fill:#e1e6ea}
.grafico .claro{fill:#fff}
.divisao svg{max-width:620px}
.agrupamentos{display:flex;flex-wrap:wrap;gap:12px 32px;align-items:flex-start}
.agrupamentos .lista{min-width:0}
.equipe .resumo{color:var(--suave);margin:0 0 8px}
.equipe{content-visibility:auto;contain-intrinsic-size:auto 1200px}
@page{size:A4 landscape;margin:10mm;@top-left{content:""}@top-center{content:""}@top-right{content:""}@bottom-left{content:""}@bottom-center{content:""}@bottom-right{content:"Página " counter(page) " de " counter(pages)}}
@media print{
body{background:#fff;font-size:10pt}
.barra{display:none}
.soimpressao{display:block;font-size:8pt;color:var(--suave);margin:0 0 1mm}
main{max-width:none;padding:0}
.folha{border:0;border-radius:0;padding:0;margin:0 0 6mm}
.equipe,.separadas{break-before:page}
.equipe{content-visibility:visible}
.rolagem{overflow:visible}
.grade{font-size:7.5pt}
.grade th,.grade td{padding:1px 1px;min-width:0}
.grade tbody th,.grade tfoot th{min-width:0;max-width:48mm}
.grade tr,.lista tr,.grafico,.totais{break-inside:avoid}
h2,h3,caption{break-after:avoid}
.grafico svg{max-width:230mm}
}
)css";

} // namespace

HtmlWriter::HtmlWriter(qsizetype expectedSize)
{
    page_.reserve(expectedSize);
}

const QString& HtmlWriter::styleSheet()
{
    static const QString sheet = QString::fromUtf16(styleText);
    return sheet;
}

void HtmlWriter::beginPage(QStringView title, QStringView links)
{
    raw(u"<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\"/>\n"
        u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
        u"<meta name=\"referrer\" content=\"no-referrer\"/>\n<title>");
    text(title);
    raw(u"</title>\n<style>");
    raw(styleSheet());
    raw(u"</style>\n</head>\n<body>\n<header class=\"barra\"><span class=\"marca\">QUORVEL</span>"
        u"<span class=\"lugar\">Servidor de relatórios de visitas domiciliares</span>");
    if (!links.isEmpty())
        raw(u"<nav aria-label=\"Nesta página\">").raw(links).raw(u"</nav>");
    raw(u"</header>\n<main>\n");
}

void HtmlWriter::endPage()
{
    raw(u"</main>\n</body>\n</html>\n");
}

HtmlWriter& HtmlWriter::raw(QStringView markup)
{
    page_.append(markup);
    return *this;
}

HtmlWriter& HtmlWriter::text(QStringView text)
{
    // Copies runs of ordinary characters at once; only the few special ones are
    // replaced one by one.
    qsizetype runStart = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        QStringView replacement;
        if (c >= 0x3f && c < 0x7f) // the common case: letters, no special character
            continue;
        switch (c) {
        case u'&':
            replacement = u"&amp;";
            break;
        case u'<':
            replacement = u"&lt;";
            break;
        case u'>':
            replacement = u"&gt;";
            break;
        case u'"':
            replacement = u"&quot;";
            break;
        case u'\'':
            replacement = u"&#39;";
            break;
        default:
            if (ShownText::isReplaced(c))
                replacement = u"\uFFFD";
            break;
        }
        if (replacement.isNull())
            continue;
        page_.append(text.mid(runStart, i - runStart));
        page_.append(replacement);
        runStart = i + 1;
    }
    page_.append(text.mid(runStart));
    return *this;
}

QString HtmlWriter::escaped(QStringView text)
{
    HtmlWriter writer(text.size() + 16);
    writer.text(text);
    return writer.page_;
}

HtmlWriter& HtmlWriter::number(qint64 value)
{
    page_.append(BrazilianText::number(value));
    return *this;
}

QByteArray HtmlWriter::toUtf8() const
{
    return page_.toUtf8();
}
