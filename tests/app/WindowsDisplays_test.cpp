// The message and error displays as Windows shows them: the system's task dialog and
// message box, found among this thread's windows while they are open, read through
// their controls and dismissed as a user would. Runs under Wine, whose dialogs are made
// of ordinary controls (Windows' own task dialog draws its texts itself).
#include "app/BoxText.h"
#include "support/DisplayKind.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <ostream>

#include <qt_windows.h>

namespace {

const QString kTitle = QStringLiteral("Quorvel");
// How long a box may take to appear, and to go once dismissed.
constexpr int kBoxWaitMs = 5000;
constexpr int kPollMs = 20;

using Kind = DisplayKind;

QString windowText(HWND window)
{
    wchar_t buffer[4096]{};
    const int length = GetWindowTextW(window, buffer, int(std::size(buffer)));
    return QString::fromWCharArray(buffer, length);
}

QString className(HWND window)
{
    wchar_t buffer[256]{};
    const int length = GetClassNameW(window, buffer, int(std::size(buffer)));
    return QString::fromWCharArray(buffer, length);
}

// What an open dialog shows, read from its controls.
struct ShownBox {
    HWND window = nullptr;
    QString caption;
    QStringList texts;   // static texts
    QStringList buttons; // push buttons' captions
    bool icon = false;   // a static control showing an icon
    RECT frame{};
};

BOOL CALLBACK addControl(HWND control, LPARAM into)
{
    auto& box = *reinterpret_cast<ShownBox*>(into);
    if (!IsWindowVisible(control))
        return TRUE;
    const QString kind = className(control).toLower();
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    if (kind == QLatin1String("static")) {
        if ((style & SS_TYPEMASK) == SS_ICON)
            box.icon = true;
        else if (!windowText(control).isEmpty())
            box.texts << windowText(control);
    } else if (kind == QLatin1String("button")) {
        box.buttons << windowText(control).remove(u'&');
    }
    return TRUE;
}

BOOL CALLBACK findDialog(HWND window, LPARAM found)
{
    if (IsWindowVisible(window) && className(window) == QLatin1String("#32770")) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

ShownBox read(HWND dialog)
{
    ShownBox box;
    box.window = dialog;
    box.caption = windowText(dialog);
    EnumChildWindows(dialog, addControl, reinterpret_cast<LPARAM>(&box));
    GetWindowRect(dialog, &box.frame);
    return box;
}

HWND openDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Shows the text and hands the open dialog to `inspect`, which must dismiss it. A
// dialog still open a while later fails the test and is closed, so a fault cannot hang
// the run.
void showAndInspect(Kind kind, const QString& text, const std::function<void(const ShownBox&)>& inspect)
{
    bool inspected = false;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const HWND dialog = openDialog();
        if (!dialog) {
            if (waited.elapsed() > kBoxWaitMs) {
                poll.stop();
                ADD_FAILURE() << "no dialog was opened";
            }
            return;
        }
        poll.stop();
        inspected = true;
        inspect(read(dialog));
        QTimer::singleShot(kBoxWaitMs, [dialog] {
            if (IsWindow(dialog) && IsWindowVisible(dialog)) {
                ADD_FAILURE() << "the dialog was not dismissed";
                EndDialog(dialog, IDOK);
            }
        });
    });
    poll.start(kPollMs);
    showIn(kind, kTitle, text);
    poll.stop();
    EXPECT_TRUE(inspected);
}

// A visible, active window that owns the boxes, placed away from the screen's centre.
class WindowsDisplays : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = std::make_unique<QWidget>();
        owner->setGeometry(10, 20, 200, 100);
        owner->show();
        owner->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
    }

    HWND ownerWindow() const { return reinterpret_cast<HWND>(owner->winId()); }

    std::unique_ptr<QWidget> owner;
};

TEST_F(WindowsDisplays, MessageIsATaskDialogWithTheTextUnchangedAndNoIcon)
{
    const QString text = QStringLiteral("Dados recuperados com sucesso! Clique ok e aguarde ser montado o relatório");
    showAndInspect(Kind::Message, text, [&](const ShownBox& box) {
        EXPECT_EQ(box.caption, kTitle);
        EXPECT_TRUE(box.texts.contains(text)) << qPrintable(box.texts.join(u'|'));
        EXPECT_FALSE(box.icon);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
        PostMessageW(box.window, WM_COMMAND, IDOK, 0);
    });
}

TEST_F(WindowsDisplays, ErrorIsTheSystemMessageBoxWithTheErrorIcon)
{
    const QString text = QStringLiteral("'abc' is not a valid integer value.");
    showAndInspect(Kind::Error, text, [&](const ShownBox& box) {
        EXPECT_EQ(box.caption, kTitle);
        EXPECT_TRUE(box.texts.contains(text)) << qPrintable(box.texts.join(u'|'));
        EXPECT_TRUE(box.icon);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
        PostMessageW(box.window, WM_COMMAND, IDOK, 0);
    });
}

// A server's refusal can be megabytes of anything: both boxes show the cut, cleaned text.
TEST_F(WindowsDisplays, BoxesShowACutCleanedText)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("550 linha %1 \u202Eexe.txt\n").arg(i);
    for (const Kind kind : {Kind::Message, Kind::Error}) {
        showAndInspect(kind, text, [&](const ShownBox& box) {
            const QString shown = box.texts.join(QString());
            EXPECT_FALSE(shown.contains(QChar(0x202E)));
            EXPECT_TRUE(shown.contains(QStringLiteral("550 linha 0 ")));
            EXPECT_FALSE(shown.contains(QStringLiteral("550 linha 999 ")));
            PostMessageW(box.window, WM_COMMAND, IDOK, 0);
        });
    }
}

TEST_F(WindowsDisplays, ErrorReleasesTheMouseGrabFirst)
{
    QWidget grabbing(owner.get());
    grabbing.show();
    grabbing.grabMouse();
    ASSERT_EQ(QWidget::mouseGrabber(), &grabbing);
    showAndInspect(Kind::Error, QStringLiteral("x."), [&](const ShownBox& box) {
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        PostMessageW(box.window, WM_COMMAND, IDOK, 0);
    });
}

// How the user dismisses the box: the key goes to the dialog as the keyboard sends it.
enum class Dismissal { Enter, Escape, Close };

struct DismissalCase {
    const char* name;
    Kind kind;
    Dismissal dismissal;
};

void PrintTo(const DismissalCase& row, std::ostream* out)
{
    *out << row.name;
}

void press(HWND dialog, WORD key)
{
    SetForegroundWindow(dialog);
    INPUT input[2]{};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = key;
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

class WindowsDisplayDismissal : public WindowsDisplays, public ::testing::WithParamInterface<DismissalCase> {};

TEST_P(WindowsDisplayDismissal, ModalCentredOnTheOwnersMonitorAndDismissed)
{
    const DismissalCase& row = GetParam();
    showAndInspect(row.kind, QStringLiteral("Texto"), [&](const ShownBox& box) {
        EXPECT_EQ(GetWindow(box.window, GW_OWNER), ownerWindow());
        EXPECT_FALSE(IsWindowEnabled(ownerWindow()));

        // The task dialog is centred by the program; the message box by the system.
        if (row.kind == Kind::Message) {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(ownerWindow(), MONITOR_DEFAULTTONEAREST), &monitor));
            const RECT& area = monitor.rcWork;
            const RECT& frame = box.frame;
            EXPECT_EQ(frame.left, area.left + ((area.right - area.left) - (frame.right - frame.left)) / 2);
            EXPECT_EQ(frame.top, area.top + ((area.bottom - area.top) - (frame.bottom - frame.top)) / 2);
        }

        switch (row.dismissal) {
        case Dismissal::Enter:
            press(box.window, VK_RETURN);
            break;
        case Dismissal::Escape:
            press(box.window, VK_ESCAPE);
            break;
        case Dismissal::Close:
            PostMessageW(box.window, WM_CLOSE, 0, 0);
            break;
        }
    });
    EXPECT_TRUE(IsWindowEnabled(ownerWindow()));
}

INSTANTIATE_TEST_SUITE_P(
    , WindowsDisplayDismissal,
    // Wine's task dialog does not take Escape as cancelling it, as Windows' does; the
    // close box, which cancels it too, does.
    ::testing::Values(DismissalCase{"MessageEnter", Kind::Message, Dismissal::Enter},
                      DismissalCase{"MessageClose", Kind::Message, Dismissal::Close},
                      DismissalCase{"ErrorEnter", Kind::Error, Dismissal::Enter},
                      DismissalCase{"ErrorEscape", Kind::Error, Dismissal::Escape}),
    [](const ::testing::TestParamInfo<DismissalCase>& instance) { return std::string(instance.param.name); });

} // namespace
