/*
 * Makes Wine's font files known to Qt before naming the families, so that the first family can
 * resolve to them; a QGuiApplication must exist by then.
 */
#include "app/FormFont.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

void registerWineTahoma()
{
#ifdef Q_OS_UNIX
    // The initialiser of a static runs once per process, so later calls of formFont() do not add
    // the files again.
    static const bool registered = [] {
        const QString folder = QStringLiteral("/usr/share/wine/fonts/");
        for (const char* file : {"tahoma.ttf", "tahomabd.ttf"})
            if (QFile::exists(folder + QLatin1String(file)))
                QFontDatabase::addApplicationFont(folder + QLatin1String(file));
        return true;
    }();
    Q_UNUSED(registered);
#endif
}

} // namespace

QFont formFont()
{
    registerWineTahoma();
    QFont font;
    font.setFamilies({kTahoma, QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Qt's pixel size is the em, which is Windows' character height.
    font.setPixelSize(19);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}
