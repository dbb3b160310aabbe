#include "server/HtmlWriter.h"
#include "support/PageTree.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlWriterTest, TextEscapesMarkupAndReplacesForbiddenCharacters)
{
    const struct {
        QString text;
        QString written;
    } cases[] = {
        {QStringLiteral("Ana Dias"), QStringLiteral("Ana Dias")},
        {QStringLiteral("São João; Ç"), QStringLiteral("São João; Ç")},
        {QStringLiteral("<b>&</b>"), QStringLiteral("&lt;b&gt;&amp;&lt;/b&gt;")},
        {QStringLiteral("\"a\" 'b'"), QStringLiteral("&quot;a&quot; &#39;b&#39;")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        {QStringLiteral("tab\tand\r\nline"), QStringLiteral("tab\tand\r\nline")},
        {QStringLiteral("nul\u0000bell\u0007esc\u001bdel\u007f"),
         QStringLiteral("nul\uFFFDbell\uFFFDesc\uFFFDdel\uFFFD")},
        {QStringLiteral("c1\u0080\u009f nbsp\u00a0"), QStringLiteral("c1\uFFFD\uFFFD nbsp\u00a0")},
        {QStringLiteral("\uFFFE\uFFFF\uFFFD"), QStringLiteral("\uFFFD\uFFFD\uFFFD")},
        {QStringLiteral("emoji \U0001F600"), QStringLiteral("emoji \U0001F600")},
        // Bidirectional overrides, embeddings and isolates would turn the text after a
        // name around; the marks change nothing beside them and stay.
        {QStringLiteral("ANA\u202EFDP.EXE"), QStringLiteral("ANA\uFFFDFDP.EXE")},
        {QStringLiteral("\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069"), QString(8, QChar(0xFFFD))},
        {QStringLiteral("\u200E\u200F"), QStringLiteral("\u200E\u200F")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlWriter::escaped(c.text), c.written) << c.text.toStdString();
}

TEST(HtmlWriterTest, EveryPageIsWellFormedWithItsTitleEscaped)
{
    HtmlWriter writer;
    writer.beginPage(QStringLiteral("<i>Título</i> & \"aspas\""), QStringLiteral("<a href=\"#x\">x</a>"));
    writer.raw(u"<p id=\"x\">").text(u"1 < 2").raw(u"</p>");
    writer.endPage();
    const QByteArray page = writer.toUtf8();
    const PageTree tree(page);
    ASSERT_EQ(tree.error(), QString()) << page.toStdString();
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    EXPECT_EQ(tree.root().attribute(QStringLiteral("lang")), QStringLiteral("pt-BR"));
    EXPECT_EQ(tree.root().first(QStringLiteral("title"))->text(), QStringLiteral("<i>Título</i> & \"aspas\""));
    EXPECT_EQ(tree.byId(QStringLiteral("x"))->text(), QStringLiteral("1 < 2"));
    EXPECT_EQ(tree.root().first(QStringLiteral("meta"))->attribute(QStringLiteral("charset")), QStringLiteral("utf-8"));
    EXPECT_EQ(tree.root().first(QStringLiteral("nav"))->simpleText(), QStringLiteral("x"));
}

} // namespace
