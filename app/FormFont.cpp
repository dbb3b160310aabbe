#include "app/FormFont.h"

#include "app/WineTahoma.h"

#include <QFont>
#include <QStringList>

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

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
