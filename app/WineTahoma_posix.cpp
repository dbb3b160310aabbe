#include "app/WineTahoma.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>

void registerWineTahoma()
{
    static const bool registered = [] {
        const QString folder = QStringLiteral("/usr/share/wine/fonts/");
        for (const char* file : {"tahoma.ttf", "tahomabd.ttf"})
            if (QFile::exists(folder + QLatin1String(file)))
                QFontDatabase::addApplicationFont(folder + QLatin1String(file));
        return true;
    }();
    Q_UNUSED(registered);
}
