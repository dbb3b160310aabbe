/*
 * Runs applicationTitle on a table of Windows and Linux paths and compares each result with the
 * title its row expects.
 */
#include "app/AppTitle.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    const char* path;
    const char* title;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AppTitleTest : public ::testing::TestWithParam<Case> {};

TEST_P(AppTitleTest, DerivesFromTheFileName)
{
    EXPECT_EQ(applicationTitle(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AppTitleTest,
    ::testing::Values(Case{"UpperCaseExe", "C:\\Programas\\MEUAPP.EXE", "Meuapp"},
                      Case{"TwoExtensions", "C:\\x\\relatorio.novo.exe", "relatorio"},
                      Case{"WindowsProgram", "C:\\Quorvel\\Quorvel.exe", "Quorvel"},
                      Case{"LinuxProgram", "/usr/bin/Quorvel", "Quorvel"},
                      Case{"DotInFolderOnly", "/opt/v1.2/Quorvel", "Quorvel"},
                      Case{"AccentedUpper", "/x/\xc3\x89RIC.exe", "\xc3\x89ric"},
                      Case{"NoName", "/x/.hidden", ""}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
