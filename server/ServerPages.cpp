#include "server/ServerPages.h"

#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"

#include <QStringView>

namespace {

// One message page: a title, a heading and paragraphs of markup already safe.
QByteArray messagePage(QStringView title, QStringView body)
{
    HtmlWriter page(8 * 1024);
    page.beginPage(title);
    page.raw(u"<section class=\"folha mensagem\">\n<h1>").text(title).raw(u"</h1>\n").raw(body).raw(u"</section>\n");
    page.endPage();
    return page.toUtf8();
}

} // namespace

QByteArray ServerPages::home()
{
    return messagePage(u"Servidor de relatórios do Quorvel",
                       u"<p>Este servidor guarda os relatórios de visitas domiciliares enviados pelo programa "
                       u"Quorvel e os mostra como páginas para consulta e impressão.</p>\n"
                       u"<p>Cada relatório tem um endereço próprio, que o programa abre no navegador ao terminar o "
                       u"envio. Esta página não lista relatórios: para ver um relatório, use o endereço aberto pelo "
                       u"programa ou gere o relatório novamente.</p>\n");
}

QByteArray ServerPages::notFound()
{
    return messagePage(u"Página não encontrada",
                       u"<p>Não existe nada neste endereço. Confira se o endereço foi copiado por inteiro, ou gere "
                       u"o relatório novamente pelo programa Quorvel, que abre o endereço certo ao terminar.</p>\n");
}

QByteArray ServerPages::fileTooLarge(qint64 limitBytes)
{
    const QString body =
        QStringLiteral("<p>Este relatório não foi aberto porque o arquivo recebido é maior do que ") +
        HtmlWriter::escaped(BrazilianText::byteSize(limitBytes)) +
        QStringLiteral(", o limite deste servidor.</p>\n<p>Confira se a competência escolhida no programa está certa. "
                       "Se estiver, peça ao responsável pelo servidor para aumentar o limite.</p>\n");
    return messagePage(u"Relatório grande demais", body);
}

QByteArray ServerPages::arriving()
{
    return messagePage(u"O relatório ainda está chegando",
                       u"<p>O arquivo deste relatório ainda está sendo recebido pelo servidor, e mostrá-lo agora "
                       u"daria números incompletos.</p>\n<p>Recarregue a página em alguns instantes; o navegador "
                       u"tenta de novo sozinho.</p>\n");
}

QByteArray ServerPages::failure(const QString& detail)
{
    QString body = QStringLiteral("<p>O servidor não conseguiu preparar esta página.</p>\n");
    if (!detail.isEmpty())
        body += QStringLiteral("<p>") + HtmlWriter::escaped(detail) + QStringLiteral("</p>\n");
    body += QStringLiteral("<p>Tente de novo em alguns minutos. Se o erro continuar, avise o responsável pelo "
                           "servidor.</p>\n");
    return messagePage(u"Não foi possível mostrar a página", body);
}
