// Start-up: the application object, the displays titled after the program file, the
// settings, the main window, the event loop.
#include "app/AppTitle.h"
#include "app/DesktopBrowser.h"
#include "app/ErrorBoxDisplay.h"
#include "app/HandlerGuard.h"
#include "app/MessageBoxDisplay.h"
#include "app/Settings.h"
#include "app/SettingsSource.h"
#include "app/Unit1.h"
#include "db/ClientLibrary.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/quorvel-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything loads a library: none is ever looked for in the working directory.
    ClientLibrary::restrictLibrarySearch();
    // Fractional scale factors (150 % and the like) scale the window exactly rather
    // than rounded to a whole factor.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));

    const QString title = applicationTitle(QCoreApplication::applicationFilePath());
    MessageBoxDisplay messages(title);
    ErrorBoxDisplay errors(title);
    DesktopBrowser browser;

    // A settings file that cannot be used is reported, and the program starts with
    // empty settings as if there were none: the window is still worth having.
    Settings settings;
    runGuarded(errors, [&settings] { settings = SettingsSource().read(); });

    // No database or network access here: the connection opens on "Conectar" or with
    // the first report.
    TForm1 window(TForm1::Services{settings, messages, errors, browser, {}, {}});
    Form1 = &window;
    window.show();
    // Decoding the icon images waits until the window is up: it is the one piece of
    // start-up that the first sight of the window does not need.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(programIcon()); });
    const int exitCode = QApplication::exec();
    Form1 = nullptr;
    return exitCode;
}
