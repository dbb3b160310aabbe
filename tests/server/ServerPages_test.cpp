/*
 * Checks the server's ready-made pages without running a server. Each case carries a page's
 * finished bytes, and the one parameterized test parses them into a PageTree and looks elements up
 * by name. The cases differ in heading and in one phrase, while the look and the absence of
 * scripts and links are demanded of them all. A further page is covered by adding a PageCase to
 * the list at the end.
 */
#include "server/ServerPages.h"
#include "support/PageTree.h"
#include "support/QtPrinters.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <string>

namespace {

using Element = PageTree::Element;

// The strings are UTF-8. heading must equal the whole title and the whole h1, while says need only
// occur somewhere in main.
struct PageCase {
    const char* name;
    QByteArray page;
    const char* heading;
    const char* says; // some words the reader must find
};

// GoogleTest calls this to show a failing parameter; without it the struct would be printed as raw
// bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class ServerPagesTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(ServerPagesTest, PlainWordsInTheReportsLookWithNothingToRun)
{
    const PageCase& c = GetParam();
    const PageTree page(c.page);
    // Stops the test here, since lookups in a page that did not parse would only add misleading
    // failures.
    ASSERT_EQ(page.error(), QString());
    const QString heading = QString::fromUtf8(c.heading);
    EXPECT_EQ(page.root().first(QStringLiteral("title"))->simpleText(), heading);
    // An assertion rather than an expectation, because the next line indexes element 0.
    ASSERT_EQ(page.all(QStringLiteral("h1")).size(), 1u);
    EXPECT_EQ(page.all(QStringLiteral("h1"))[0]->simpleText(), heading);
    const QString text = page.root().first(QStringLiteral("main"))->simpleText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();

    // The same look as the report (its style sheet and bar) and nothing that runs,
    // loads or leads to a report: no links at all.
    EXPECT_EQ(page.all(QStringLiteral("style")).size(), 1u);
    EXPECT_NE(page.root().first(QStringLiteral("header")), nullptr);
    EXPECT_TRUE(page.all(QStringLiteral("script")).empty());
    EXPECT_TRUE(page.all(QStringLiteral("a")).empty());
    EXPECT_TRUE(page.all(QStringLiteral("link")).empty());
}

// 64 * 1024 * 1024 bytes is an exact number of megabytes and reads "64 MB"; 1500 is not, so it is
// given in bytes with the Portuguese thousands point. The detail with <agora> is found in the
// parsed text only if the page escaped the angle brackets; unescaped, they would be read as a tag.
INSTANTIATE_TEST_SUITE_P(
    Pages, ServerPagesTest,
    ::testing::Values(PageCase{"Home", ServerPages::home(), "Servidor de relatórios do Quorvel",
                               "Esta página não lista relatórios"},
                      PageCase{"NotFound", ServerPages::notFound(), "Página não encontrada",
                               "Não existe nada neste endereço"},
                      PageCase{"FileTooLarge", ServerPages::fileTooLarge(64LL * 1024 * 1024),
                               "Relatório grande demais", "é maior do que 64 MB, o limite deste servidor"},
                      PageCase{"OddLimit", ServerPages::fileTooLarge(1500), "Relatório grande demais",
                               "é maior do que 1.500 bytes"},
                      PageCase{"Arriving", ServerPages::arriving(), "O relatório ainda está chegando",
                               "Recarregue a página em alguns instantes"},
                      PageCase{"Failure", ServerPages::failure(), "Não foi possível mostrar a página",
                               "O servidor não conseguiu preparar esta página."},
                      PageCase{"FailureWithDetail",
                               ServerPages::failure(QStringLiteral("O arquivo não pôde ser lido <agora>.")),
                               "Não foi possível mostrar a página", "O arquivo não pôde ser lido <agora>."}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
