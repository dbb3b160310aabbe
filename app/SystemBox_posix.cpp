// Other systems than Windows have no message box of their own: Qt's is shown.
#include "app/SystemBox.h"

bool SystemBox::showError(QWidget*, const QString&, const QString&)
{
    return false;
}

bool SystemBox::showMessage(QWidget*, const QString&, const QString&)
{
    return false;
}
