// The real message and error displays on the offscreen platform: what the box shows,
// how it is dismissed, its modality and where it opens.
#include "app/BoxText.h"
#include "app/WaitCursor.h"
#include "support/DisplayKind.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <ostream>

namespace {

const QString kTitle = QStringLiteral("Quorvel");

using Kind = DisplayKind;

// Shows the text and hands the open modal box to `inspect`, which must dismiss it.
// A box that is still open a while after `inspect` fails the test and is closed, so
// a fault cannot hang the run.
void showAndInspect(Kind kind, const QString& text, const std::function<void(QMessageBox&)>& inspect)
{
    // Set from inside the callback and checked at the end, because expectations in a callback that
    // did not run would pass unnoticed.
    bool inspected = false;
    // Queued before showIn, which blocks in the box's own event loop; the zero timer then fires
    // inside that loop, while the box is open and the captured references are still valid.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no modal message box is open";
            return;
        }
        inspected = true;
        // Keys go where the focus is, so let the box become the active window first.
        EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }));
        inspect(*box);
        // The box is the timer's context object, so destroying it within the two seconds cancels
        // the callback and no failure is recorded.
        QTimer::singleShot(2000, box, [box] {
            ADD_FAILURE() << "the box was not dismissed";
            box->done(0);
        });
    });
    showIn(kind, kTitle, text);
    EXPECT_TRUE(inspected);
}

QString shownText(const QMessageBox& box)
{
    // Qt gives the text label of a QMessageBox this object name. If it isn't found, the
    // placeholder turns up in the failed comparison instead of a null pointer being read.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    return label ? label->text() : QStringLiteral("<no text label>");
}

// A visible, active window that owns the boxes, placed away from the screen's centre.
class Displays : public ::testing::Test {
protected:
    // The owner must be active before a box opens, since the boxes are expected to take it as
    // their parent. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        owner = std::make_unique<QWidget>();
        // With the owner in the top left corner, a box centred on its parent would land elsewhere
        // than one centred on the screen, so the position check can tell the two apart.
        owner->setGeometry(10, 20, 200, 100);
        owner->show();
        owner->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
    }

    std::unique_ptr<QWidget> owner;
};

TEST_F(Displays, MessageShowsTheTextUnchangedWithTitleAndNoIcon)
{
    const QString text = QStringLiteral("Dados recuperados com sucesso! Clique ok e aguarde ser montado o relatório");
    showAndInspect(Kind::Message, text, [&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), kTitle);
        EXPECT_EQ(shownText(box), text);
        // Plain text makes Qt show markup in the text literally; its automatic detection could
        // render a text that looks like HTML.
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        box.close();
    });
}

TEST_F(Displays, ErrorShowsTheTextWithTitleAndErrorIcon)
{
    const QString text = QStringLiteral("'abc' is not a valid integer value.");
    showAndInspect(Kind::Error, text, [&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), kTitle);
        EXPECT_EQ(shownText(box), text);
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        box.close();
    });
}

TEST_F(Displays, ErrorReleasesTheMouseGrabFirst)
{
    QWidget grabbing(owner.get());
    grabbing.show();
    grabbing.grabMouse();
    // Confirms the starting point: without a real grab, the check inside the box would pass for
    // nothing.
    ASSERT_EQ(QWidget::mouseGrabber(), &grabbing);
    showAndInspect(Kind::Error, QStringLiteral("x."), [&](QMessageBox& box) {
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        box.close();
    });
}

// A server's refusal can be megabytes of anything: both boxes show the cut, cleaned text.
// A command shows the wait cursor while it works; a box it shows waits for the user,
// so it has the ordinary cursor, and the wait cursor is back once it is dismissed.
TEST_F(Displays, ABoxShownDuringACommandLiftsTheWaitCursor)
{
    const auto shape = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
    };
    for (const Kind kind : {Kind::Message, Kind::Error}) {
        SCOPED_TRACE(kind == Kind::Message ? "message" : "error");
        {
            const WaitCursor working;
            showAndInspect(kind, QStringLiteral("texto"), [&](QMessageBox& box) {
                EXPECT_EQ(shape(), Qt::ArrowCursor);
                box.accept();
            });
            EXPECT_EQ(shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(shape(), std::nullopt);
        // Outside a command a box leaves the cursor alone.
        showAndInspect(kind, QStringLiteral("texto"), [&](QMessageBox& box) {
            EXPECT_EQ(shape(), std::nullopt);
            box.accept();
        });
    }
}

// A server's refusal can be megabytes of anything: both boxes show the cut, cleaned text.
TEST_F(Displays, BoxesShowACutCleanedText)
{
    // Each line has 21 to 25 characters, about 2.5 million in all, so both the line limit and the
    // cleaning of the override mark come into play.
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("550 linha %1 \u202Eexe.txt\n").arg(i);
    for (const Kind kind : {Kind::Message, Kind::Error}) {
        showAndInspect(kind, text, [&](QMessageBox& box) {
            EXPECT_EQ(shownText(box), boxText(text));
            // The two extra characters are the line break and the ellipsis that a cut by lines
            // adds.
            EXPECT_LE(shownText(box).size(), boxTextCharacters + 2);
            EXPECT_FALSE(shownText(box).contains(QChar(0x202E)));
            box.close();
        });
    }
}

// How the user dismisses the box; every way must click the one "OK" button.
enum class Dismissal { Enter, KeypadEnter, Space, Escape, Close };

struct DismissalCase {
    const char* name;
    Kind kind;
    Dismissal dismissal;
};

void PrintTo(const DismissalCase& row, std::ostream* out)
{
    *out << row.name;
}

// Takes the parameter through WithParamInterface because Displays is already a Test; TestWithParam
// would bring in a second Test base.
class DisplayDismissal : public Displays, public ::testing::WithParamInterface<DismissalCase> {};

TEST_P(DisplayDismissal, OneDefaultOkButtonModalCentredAndDismissed)
{
    const DismissalCase& row = GetParam();
    showAndInspect(row.kind, QStringLiteral("Texto"), [&](QMessageBox& box) {
        // A failed assertion leaves just this lambda. The box then stays open until the timer in
        // showAndInspect closes it.
        ASSERT_EQ(box.buttons().size(), 1);
        auto* ok = qobject_cast<QPushButton*>(box.buttons().first());
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(box.defaultButton(), ok);
        EXPECT_EQ(QApplication::focusWidget(), ok);

        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box.parentWidget(), owner.get());

        // The frame is centred in the part of the screen that panels leave free. The division
        // drops the half pixel: an area 800 wide and a frame 301 wide give an offset of 249.
        const QRect area = box.screen()->availableGeometry();
        const QRect frame = box.frameGeometry();
        EXPECT_EQ(frame.left(), area.left() + (area.width() - frame.width()) / 2);
        EXPECT_EQ(frame.top(), area.top() + (area.height() - frame.height()) / 2);

        // Return and Escape go to the box, because QDialog and QMessageBox turn them into clicks
        // on the default and the escape button. Space goes to the button, which handles that key
        // itself. With a single button, Qt also uses it as the escape button, so closing the box
        // counts as clicking it.
        switch (row.dismissal) {
        case Dismissal::Enter:
            QTest::keyClick(&box, Qt::Key_Return);
            break;
        case Dismissal::KeypadEnter:
            QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Dismissal::Space:
            QTest::keyClick(ok, Qt::Key_Space);
            break;
        case Dismissal::Escape:
            QTest::keyClick(&box, Qt::Key_Escape);
            break;
        case Dismissal::Close:
            box.close();
            break;
        }
        // The events are delivered synchronously, so the box is already hidden here, although its
        // event loop has not yet returned to showIn.
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.clickedButton(), ok);
    });
}

INSTANTIATE_TEST_SUITE_P(
    , DisplayDismissal,
    ::testing::Values(DismissalCase{"MessageEnter", Kind::Message, Dismissal::Enter},
                      DismissalCase{"MessageKeypadEnter", Kind::Message, Dismissal::KeypadEnter},
                      DismissalCase{"MessageSpace", Kind::Message, Dismissal::Space},
                      DismissalCase{"MessageEscape", Kind::Message, Dismissal::Escape},
                      DismissalCase{"MessageClose", Kind::Message, Dismissal::Close},
                      DismissalCase{"ErrorEnter", Kind::Error, Dismissal::Enter},
                      DismissalCase{"ErrorSpace", Kind::Error, Dismissal::Space},
                      DismissalCase{"ErrorEscape", Kind::Error, Dismissal::Escape}),
    [](const ::testing::TestParamInfo<DismissalCase>& instance) { return std::string(instance.param.name); });

} // namespace
