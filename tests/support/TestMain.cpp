// Every test program runs with a QApplication, so widgets and sockets behave as in the
// program: on Windows on the system's own windows (the displays are the system's
// dialogs, which exist nowhere else), elsewhere on the offscreen platform unless the
// environment names another. As in the program, libraries are looked for by name in
// the program's folder, its Lib folder and the system's only (Windows).
#include "db/ClientLibrary.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ClientLibrary::restrictLibrarySearch();
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
