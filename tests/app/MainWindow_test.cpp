// The main window on the offscreen platform: texts, geometry at 96 DPI, look, keys,
// focus, the two commands' hooks, the two addresses and the handler guard.
#include "app/FormButton.h"
#include "app/FormLabel.h"
#include "app/LabeledEdit.h"
#include "app/Settings.h"
#include "app/Unit1.h"
#include "common/Failure.h"
#include "support/Recorders.h"
#include "support/Wine.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>

namespace {

using Call = std::pair<QString, QString>;

const QString kSite = QStringLiteral("https://www.example.test");
// Holds blanks, accents, a query and a fragment, so an address that was encoded or shortened on
// its way to the browser would not compare equal.
const QString kNotes = QStringLiteral("https://www.example.test/notas da versão.html?v=1.0.4#topo");
const QString kContact = QStringLiteral("www.example.test - (11) 4004-0000");

// A shown, active main window whose commands and displays only record their calls.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { open(kContact); }

    // Also called by tests that need another contact line. The old form is destroyed first, so two
    // windows don't compete for activation and the new one is built from the changed settings.
    void open(const QString& contactLine)
    {
        form.reset();
        settings.contactLine = contactLine;
        settings.siteBaseUrl = kSite;
        settings.releaseNotesUrl = kNotes;
        // The two lambdas take the place of the connect and report commands, so a click records
        // its arguments and touches no server.
        form = std::make_unique<TForm1>(TForm1::Services{
            settings, messages, errors, browser,
            [this](const QString& ip, const QString& port) { connects.append({ip, port}); },
            [this](const QString& month, const QString& year) { reports.append({month, year}); }});
        form->show();
        form->activateWindow();
        // Focus and key tests depend on an active window. Called from SetUp, a failure here skips
        // the test; called from a test body, it leaves open but not the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Sends the key to whatever has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Needs a focused widget, so the window must be active and the test must not have cleared
        // the focus.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Selects the old text first so that typing replaces it; otherwise the keys would add to the
    // entry already there. The combo box passes the keys on to its line edit.
    static void type(QComboBox* combo, const QString& text)
    {
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, text);
    }

    // Covers every recorder of the fixture; a new one has to be added here too.
    void expectNothingRan() const
    {
        EXPECT_TRUE(reports.isEmpty());
        EXPECT_TRUE(connects.isEmpty());
        EXPECT_TRUE(browser.opened.isEmpty());
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_TRUE(errors.shown.isEmpty());
    }

    // The form is declared last and so destroyed first, before the recorders and lists that its
    // services refer to.
    Settings settings;
    RecordingMessages messages;
    RecordingErrors errors;
    RecordingBrowser browser;
    QList<Call> connects;
    QList<Call> reports;
    std::unique_ptr<TForm1> form;
};

QStringList entries(const QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list.append(combo->itemText(i));
    return list;
}

TEST_F(MainWindow, InitialTextsAndSelections)
{
    // The version macro is a string literal joined to the title at compile time, after two blanks.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ardenzo - Quorvel  " QUORVEL_PROJECT_VERSION));
    // Building a form must not register it in the global, or each test would leave a pointer to a
    // destroyed window.
    EXPECT_EQ(Form1, nullptr) << "the global is start-up's to set";

    EXPECT_EQ(form->edIp->text(), QStringLiteral("localhost"));
    EXPECT_EQ(form->edIp->editLabel()->text(), QStringLiteral("IP:"));
    EXPECT_EQ(form->edPorta->text(), QStringLiteral("5433"));
    EXPECT_EQ(form->edPorta->editLabel()->text(), QStringLiteral("Porta:"));
    EXPECT_EQ(form->Conectar->text(), QStringLiteral("Conectar"));
    EXPECT_EQ(form->Button4->text(), QStringLiteral("Criar Relatório"));

    EXPECT_TRUE(form->edMes->isEditable());
    EXPECT_EQ(entries(form->edMes), QString("01 02 03 04 05 06 07 08 09 10 11 12").split(u' '));
    EXPECT_EQ(form->edMes->currentIndex(), 0);
    EXPECT_EQ(form->edMes->currentText(), QStringLiteral("01"));
    EXPECT_TRUE(form->edAno->isEditable());
    EXPECT_EQ(entries(form->edAno), QString("2018 2017 2016").split(u' '));
    EXPECT_EQ(form->edAno->currentText(), QStringLiteral("2018"));
    EXPECT_FALSE(form->ComboBox1->isEditable());
    EXPECT_EQ(entries(form->ComboBox1), QStringList{QStringLiteral("AGENTES DE SAÚDE")});
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);

    EXPECT_EQ(form->Label4->text(), QStringLiteral("1. Clique em conectar"));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("Mês:"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Ano:"));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("2. Selecione a competência"));
    EXPECT_EQ(form->Label6->text(), QStringLiteral("Ano:"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("3. Selecione os profissionais"));
    EXPECT_EQ(form->Label8->text(), QStringLiteral("4. Clique em Criar relatório"));
    EXPECT_EQ(form->Label1->text(), kContact);

    // The bar holds one entry with no menu below it, so clicking the entry triggers the action
    // directly.
    ASSERT_EQ(form->MainMenu1->actions().size(), 1);
    EXPECT_EQ(form->MainMenu1->actions().first(), form->NotasdaVerso1);
    EXPECT_EQ(form->NotasdaVerso1->text(), QStringLiteral("&Notas da Versão"));
    EXPECT_EQ(form->NotasdaVerso1->menu(), nullptr);
    expectNothingRan();
}

struct GeometryCase {
    const char* name;
    QRect geometry;
    bool label; // a label's width follows its text and the font; 0: no fixed text
};

void PrintTo(const GeometryCase& row, std::ostream* out)
{
    *out << row.name;
}

// MainWindow is already a Test, so the parameter comes in through the interface alone.
class ControlGeometry : public MainWindow, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ControlGeometry, AtNinetySixDpi)
{
    const GeometryCase& row = GetParam();
    // Finds the control by its object name, so renaming one breaks its row. The labels above the
    // two edits have names of their own, edIpLabel and edPortaLabel.
    const auto* control = form->findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(control, nullptr);
    // The positions count from the central widget, so the height of the menu bar does not shift
    // them.
    EXPECT_EQ(control->parentWidget(), form->centralWidget());
    if (!row.label) {
        EXPECT_EQ(control->geometry(), row.geometry);
        return;
    }
    const auto* label = qobject_cast<const FormLabel*>(control);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pos(), row.geometry.topLeft());
    EXPECT_EQ(label->height(), row.geometry.height());
    // A label is exactly as wide as its text in the current font, whichever font that is.
    EXPECT_EQ(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    // The measured widths hold for Tahoma alone. With a substitute font the check is skipped and
    // the one above must do; a width of 0 marks a label whose text comes from the settings.
    if (row.geometry.width() > 0 && QFontInfo(label->font()).family() == QStringLiteral("Tahoma")) {
        // The figures were measured by Windows; hinting may move an advance a little.
        // Wine's GDI rounds every glyph's advance of its own Tahoma to a whole pixel,
        // up to half a pixel each.
        const int tolerance = runningUnderWine() ? int(label->text().size()) / 2 : 3;
        // "1. Clique em conectar" has 21 characters, so under Wine it may be 10 pixels off: 173 to
        // 193 for the measured 183. Elsewhere 180 to 186 passes.
        EXPECT_NEAR(label->width(), row.geometry.width(), tolerance);
    }
}

// Each rectangle is left, top, width, height. edMes sits at 115 and edAno at 114; that one pixel
// is part of the expected layout, so don't align them without changing the row.
INSTANTIATE_TEST_SUITE_P(
    , ControlGeometry,
    ::testing::Values(GeometryCase{"edIp", QRect(24, 34, 161, 31), false},
                      GeometryCase{"edIpLabel", QRect(24, 8, 24, 23), true},
                      GeometryCase{"edPorta", QRect(208, 34, 73, 31), false},
                      GeometryCase{"edPortaLabel", QRect(208, 8, 50, 23), true},
                      GeometryCase{"Conectar", QRect(304, 32, 97, 33), false},
                      GeometryCase{"Label4", QRect(440, 36, 183, 23), true},
                      GeometryCase{"Label3", QRect(21, 88, 40, 23), true},
                      GeometryCase{"Label2", QRect(117, 88, 39, 23), true},
                      GeometryCase{"edMes", QRect(22, 115, 73, 31), false},
                      GeometryCase{"edAno", QRect(118, 114, 73, 31), false},
                      GeometryCase{"Label5", QRect(232, 117, 229, 23), true},
                      GeometryCase{"Label6", QRect(23, 168, 39, 23), true},
                      GeometryCase{"ComboBox1", QRect(24, 194, 209, 31), false},
                      GeometryCase{"Label7", QRect(272, 197, 232, 23), true},
                      GeometryCase{"Button4", QRect(21, 273, 161, 44), false},
                      GeometryCase{"Label8", QRect(216, 282, 224, 23), true},
                      GeometryCase{"Label1", QRect(152, 354, 0, 23), true}),
    [](const ::testing::TestParamInfo<GeometryCase>& instance) { return std::string(instance.param.name); });

TEST_F(MainWindow, FixedClientAreaBelowTheMenuBar)
{
    const QWidget* client = form->centralWidget();
    EXPECT_EQ(client->size(), QSize(664, 416));
    // QRect's bottom is the last row inside the rectangle, so the first free row is one further
    // down.
    EXPECT_EQ(client->y(), form->MainMenu1->geometry().bottom() + 1);
    EXPECT_GT(form->MainMenu1->height(), 0);
    // The menu bar adds to the window's height instead of taking from the client area: a bar 25
    // high would give 441.
    EXPECT_EQ(form->size(), QSize(664, 416 + form->MainMenu1->height()));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->size());
    EXPECT_EQ(form->maximumSize(), form->size());
}

TEST_F(MainWindow, MinimiseAndCloseButNoMaximise)
{
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
}

// Works on the whole virtual desktop, which may span several screens. Each width is halved before
// the subtraction: 800 and 301 give 400 - 150 = 250, where halving the difference would give 249.
// The maximum keeps the top left corner on the desktop when the frame is larger than it.
TEST_F(MainWindow, CentredOnTheDesktopAtFirstShow)
{
    const QRect desktop = form->screen()->virtualGeometry();
    const QRect frame = form->frameGeometry();
    EXPECT_EQ(frame.left(), std::max(desktop.left(), desktop.left() + desktop.width() / 2 - frame.width() / 2));
    EXPECT_EQ(frame.top(), std::max(desktop.top(), desktop.top() + desktop.height() / 2 - frame.height() / 2));
}

// Centring belongs to the first show; repeating it on a later one would undo the user's move.
TEST_F(MainWindow, ShownAgainItStaysWhereTheUserPutIt)
{
    form->move(5, 7);
    form->hide();
    form->show();
    EXPECT_EQ(form->pos(), QPoint(5, 7));
}

TEST_F(MainWindow, LookOfTheWindowAndLabels)
{
    const QPalette palette = form->palette();
    // The window takes the colour of buttons, the usual look of a dialog, whatever palette is in
    // use.
    EXPECT_EQ(palette.color(QPalette::Window), palette.color(QPalette::Button));
    // The size is set in pixels, so it does not change with the screen's DPI and the fixed layout
    // still fits.
    EXPECT_EQ(form->font().pixelSize(), 19);
    // This is the family asked for, which holds even where the font is not installed.
    EXPECT_EQ(form->font().families().value(0), QStringLiteral("Tahoma"));
    EXPECT_EQ(form->Button4->font().pixelSize(), 19);
    for (const FormLabel* red : {form->Label4, form->Label5, form->Label7, form->Label8})
        EXPECT_EQ(red->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << red->text().toStdString();
    // Compared with the form's own colour, not with black, so the test holds under a dark palette
    // too.
    for (const FormLabel* plain : {form->Label2, form->Label3, form->Label6})
        EXPECT_EQ(plain->palette().color(QPalette::WindowText), palette.color(QPalette::WindowText));
    // Label1 acts as a link, so it gets the blue colour, the underline and the hand cursor.
    EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(form->Label1->font().underline());
    EXPECT_EQ(form->Label1->font().pixelSize(), 19);
    EXPECT_EQ(form->Label1->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(MainWindow, TahomaWhereInstalled)
{
    // Without the font Qt picks a substitute, and the comparison would fail for a reason outside
    // the program.
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
        GTEST_SKIP() << "fonts-wine is not installed";
    // QFontInfo reports the font really in use, unlike the request checked in the look test.
    EXPECT_EQ(QFontInfo(form->font()).family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(QFontInfo(form->font()).pixelSize(), 19);
}

class ContactLine : public MainWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(ContactLine, LeftEdgeStaysWidthFollowsText)
{
    const QString text = QString::fromUtf8(GetParam());
    // Replaces the window that SetUp opened with one that has this row's text.
    open(text);
    EXPECT_EQ(form->Label1->text(), text);
    EXPECT_EQ(form->Label1->x(), 152);
    EXPECT_EQ(form->Label1->y(), 354);
    // The empty row must give a width of 0, and the long one must grow to the right from the fixed
    // left edge.
    EXPECT_EQ(form->Label1->width(), form->Label1->fontMetrics().horizontalAdvance(text));
}

// Runs from no text at all to one much longer than the usual line, since the text is configurable.
INSTANTIATE_TEST_SUITE_P(, ContactLine,
                         ::testing::Values("", "x", "www.example.test - (11) 4004-0000",
                                           "www.um-endereco-bem-mais-comprido.example.test - (11) 4004-0000 / 4004-0001"));

TEST_F(MainWindow, FocusStartsOnCriarRelatorio)
{
    EXPECT_EQ(QApplication::focusWidget(), form->Button4);
}

TEST_F(MainWindow, TabAndShiftTabCycleInTabOrder)
{
    // Starts with the initially focused button. edAno comes before edMes although it stands to its
    // right, so the order can't be derived from the positions.
    const QList<QWidget*> order{form->Button4, form->edAno,    form->edMes,    form->edIp,
                                form->edPorta, form->Conectar, form->ComboBox1};
    ASSERT_EQ(QApplication::focusWidget(), form->Button4);
    // The remainder closes the circle: with seven controls, step 7 gives index 0, which is Button4
    // again.
    for (qsizetype step = 1; step <= order.size(); ++step) {
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[step % order.size()]) << "after Tab " << step;
    }
    // Runs the circle backwards: step 1 gives index 6, ComboBox1, and step 7 gives index 0.
    for (qsizetype step = 1; step <= order.size(); ++step) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[(order.size() - step) % order.size()])
            << "after Shift+Tab " << step;
    }
    // Moving the focus over the buttons must not press them.
    expectNothingRan();
}

// A key pressed on a focused control, and what must run.
struct KeyCase {
    const char* name;
    const char* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QList<Call> reports;
    QList<Call> connects;
};

void PrintTo(const KeyCase& row, std::ostream* out)
{
    *out << row.name;
}

class KeyOnControl : public MainWindow, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyOnControl, RunsOnlyTheFocusedButton)
{
    const KeyCase& row = GetParam();
    // The row names the control by its object name, because the form does not exist yet when the
    // table is built.
    auto* target = form->findChild<QWidget*>(QString::fromLatin1(row.focus));
    ASSERT_NE(target, nullptr);
    target->setFocus();
    // Makes sure that the key goes to the intended control. An editable combo box holds the focus
    // itself, as its line edit uses it as focus proxy.
    ASSERT_EQ(QApplication::focusWidget(), target);
    press(row.key, row.modifiers);
    EXPECT_EQ(reports, row.reports);
    EXPECT_EQ(connects, row.connects);
    EXPECT_TRUE(errors.shown.isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());
}

// What the untouched window passes on: the first month and the first year listed. A change of
// those initial values must be made here too.
const Call kDefaultCompetence{QStringLiteral("01"), QStringLiteral("2018")};
const Call kDefaultServer{QStringLiteral("localhost"), QStringLiteral("5433")};

// Enter works on a focused button but does nothing in the edits and combo boxes, so the window has
// no default button. Escape runs nothing either. Rows that end in two empty lists expect no
// command at all.
INSTANTIATE_TEST_SUITE_P(
    , KeyOnControl,
    ::testing::Values(KeyCase{"EnterOnCriarRelatorio", "Button4", Qt::Key_Return, {}, {kDefaultCompetence}, {}},
                      KeyCase{"KeypadEnterOnCriarRelatorio", "Button4", Qt::Key_Enter, Qt::KeypadModifier,
                              {kDefaultCompetence}, {}},
                      KeyCase{"SpaceOnCriarRelatorio", "Button4", Qt::Key_Space, {}, {kDefaultCompetence}, {}},
                      KeyCase{"EnterOnConectar", "Conectar", Qt::Key_Return, {}, {}, {kDefaultServer}},
                      KeyCase{"SpaceOnConectar", "Conectar", Qt::Key_Space, {}, {}, {kDefaultServer}},
                      KeyCase{"EscapeOnCriarRelatorio", "Button4", Qt::Key_Escape, {}, {}, {}},
                      KeyCase{"EscapeInIp", "edIp", Qt::Key_Escape, {}, {}, {}},
                      KeyCase{"EnterInIp", "edIp", Qt::Key_Return, {}, {}, {}},
                      KeyCase{"EnterInPorta", "edPorta", Qt::Key_Return, {}, {}, {}},
                      KeyCase{"EnterInMes", "edMes", Qt::Key_Return, {}, {}, {}},
                      KeyCase{"KeypadEnterInAno", "edAno", Qt::Key_Enter, Qt::KeypadModifier, {}, {}},
                      KeyCase{"EnterInComboBox1", "ComboBox1", Qt::Key_Return, {}, {}, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& instance) { return std::string(instance.param.name); });

struct TypedCase {
    const char* name;
    const char* month;
    const char* year;
};

void PrintTo(const TypedCase& row, std::ostream* out)
{
    *out << row.name;
}

class TypedCompetence : public MainWindow, public ::testing::WithParamInterface<TypedCase> {};

// The window hands over the text unchecked: 13, abc and even the blanks in " 3" and "2017 " arrive
// unchanged. Judging the values is left to the command.
TEST_P(TypedCompetence, ReachesTheReportAsTyped)
{
    const TypedCase& row = GetParam();
    type(form->edMes, QString::fromUtf8(row.month));
    type(form->edAno, QString::fromUtf8(row.year));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(reports, (QList<Call>{{QString::fromUtf8(row.month), QString::fromUtf8(row.year)}}));
    // Three years and twelve months must remain, although most rows type something that is not
    // listed.
    EXPECT_EQ(entries(form->edMes).size(), 12) << "typing must not add entries";
    EXPECT_EQ(entries(form->edAno).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(, TypedCompetence,
                         ::testing::Values(TypedCase{"YearNotListed", "01", "2019"},
                                           TypedCase{"MonthOutOfRange", "13", "2018"},
                                           TypedCase{"NotNumbers", "abc", "dois mil"},
                                           TypedCase{"Blanks", " 3", "2017 "},
                                           TypedCase{"ListedEntries", "12", "2016"}),
                         [](const ::testing::TestParamInfo<TypedCase>& instance) { return std::string(instance.param.name); });

// By default an editable QComboBox adds the typed text to its list on Return. That must stay
// switched off, while the text itself remains in the field.
TEST_F(MainWindow, EnterAfterTypingStillRunsNothingAndKeepsTheLists)
{
    type(form->edAno, QStringLiteral("2020"));
    press(Qt::Key_Return);
    EXPECT_EQ(entries(form->edAno).size(), 3);
    EXPECT_EQ(form->edAno->currentText(), QStringLiteral("2020"));
    expectNothingRan();
}

TEST_F(MainWindow, ChosenEntriesAndTypedServerReachTheCommands)
{
    // Indexes count from 0, so 11 selects month 12 and 1 selects year 2017.
    form->edMes->setCurrentIndex(11);
    form->edAno->setCurrentIndex(1);
    form->edIp->setFocus();
    form->edIp->selectAll();
    QTest::keyClicks(form->edIp, QStringLiteral("127.0.0.1"));
    form->edPorta->setFocus();
    form->edPorta->selectAll();
    // The port travels as text, so abc reaches the connect command, which has to reject it.
    QTest::keyClicks(form->edPorta, QStringLiteral("abc"));
    QTest::mouseClick(form->Conectar, Qt::LeftButton);
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(connects, (QList<Call>{{QStringLiteral("127.0.0.1"), QStringLiteral("abc")}}));
    EXPECT_EQ(reports, (QList<Call>{{QStringLiteral("12"), QStringLiteral("2017")}}));
}

TEST_F(MainWindow, ChangingTheCategoryRunsNothing)
{
    form->ComboBox1->setFocus();
    // The box has a single entry, so the arrow keys alone can't change the selection. Index -1
    // clears it and 0 restores it, which makes two real changes.
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    form->ComboBox1->setCurrentIndex(-1);
    form->ComboBox1->setCurrentIndex(0);
    expectNothingRan();
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    // The category is not among the arguments of the report, and changing it leaves month and year
    // as they were.
    EXPECT_EQ(reports, QList<Call>{kDefaultCompetence});
}

TEST_F(MainWindow, ContactLabelOpensTheSiteUnchanged)
{
    // A point near the left edge lies on the text whatever the width of the font.
    QTest::mouseClick(form->Label1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(browser.opened, QStringList{kSite});
    QTest::mouseClick(form->Label1, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(browser.opened.size(), 1) << "only the left button clicks";
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(errors.shown.isEmpty());
}

// The other labels share a class with Label1 but have no address behind them.
TEST_F(MainWindow, OtherLabelsOpenNothing)
{
    QTest::mouseClick(form->Label4, Qt::LeftButton);
    QTest::mouseClick(form->Label3, Qt::LeftButton);
    expectNothingRan();
}

TEST_F(MainWindow, ReleaseNotesOpenFromTheBarAndAltN)
{
    const QRect entry = form->MainMenu1->actionGeometry(form->NotasdaVerso1);
    // The entry has an empty rectangle until the bar is laid out, and a click at its centre would
    // then miss.
    ASSERT_FALSE(entry.isEmpty());
    QTest::mouseClick(form->MainMenu1, Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(browser.opened, QStringList{kNotes});

    // Alt+N comes from the ampersand in the entry's text, so a change of that text can take the
    // shortcut away. It is sent to the window, since the bar need not have the focus.
    QTest::keyClick(form.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(browser.opened, (QStringList{kNotes, kNotes}));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(errors.shown.isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(MainWindow, FailingCommandsReachTheErrorDisplayAndTheWindowGoesOn)
{
    // Closes the window of SetUp before building one whose commands throw. The settings filled in
    // there are used again.
    form.reset();
    int attempts = 0;
    form = std::make_unique<TForm1>(TForm1::Services{
        settings, messages, errors, browser,
        [](const QString&, const QString& port) { throw Failure(QStringLiteral("'%1' is not a valid integer value").arg(port)); },
        [&](const QString&, const QString&) {
            ++attempts;
            throw Failure(QStringLiteral("Sem conexão"));
        }});
    // No activation is needed here, because the mouse clicks are sent straight to the buttons.
    form->show();
    QTest::mouseClick(form->Conectar, Qt::LeftButton);
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    // The second click must run the command again, so a failure may not leave the button disabled
    // or the form busy.
    EXPECT_EQ(attempts, 2);
    // The thrown messages have no full stop; it is added on the way to the display. The repeated
    // failure is shown twice, not merged.
    EXPECT_EQ(errors.shown, (QStringList{QStringLiteral("'5433' is not a valid integer value."),
                                         QStringLiteral("Sem conexão."), QStringLiteral("Sem conexão.")}));
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace
