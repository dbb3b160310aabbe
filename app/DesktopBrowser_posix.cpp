// Elsewhere than on Windows, the desktop's default browser is Qt's to find.
#include "app/DesktopBrowser.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

void DesktopBrowser::open(const QString& address)
{
    // Whether the desktop found a browser is deliberately not looked at: the program
    // shows nothing either way.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}
