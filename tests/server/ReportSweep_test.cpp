// deploy/sweep-reports.sh, the retention job of the drop box's report folder: what it
// removes and what it keeps.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The path starts from the test data folder that the build defines, so the test doesn't depend on
// the working directory.
const QString script = QStringLiteral(QUORVEL_TEST_DATA_DIR "/../../deploy/sweep-reports.sh");
// Has letters among its digits, so that its lower-case form is a different name.
const QString sweptName = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
const int retentionDays = 400;
// Bounds the wait, so a sweep that hangs fails the test and doesn't stall it.
const int runLimitMs = 30000;

// A file to put in the folder, the age it gets, and whether it must still be there after the
// sweep.
struct Entry {
    const char* what;
    QString name;
    int ageDays;
    bool kept;
};

// Runs the sweep on a folder holding every entry of the table at once, so that each
// entry's fate is decided among the others.
TEST(ReportSweep, RemovesOtherNamesAndReportsPastTheRetention)
{
    // The ages near the limit are 399 and 401 days, a day off on either side, so the result
    // doesn't hang on the hour or on rounding. Most wrong names have age 0, so only the name can
    // condemn them. The line feed and carriage return each replace one character: the name keeps
    // its 36 characters and length alone can't tell it apart.
    const Entry table[] = {
        {"a new report", sweptName, 0, true},
        {"a report just inside the retention", QStringLiteral("00000000-0000-0000-0000-000000000001"),
         retentionDays - 1, true},
        {"a report past the retention", QStringLiteral("00000000-0000-0000-0000-000000000002"), retentionDays + 1,
         false},
        {"a report's name in lower case", sweptName.toLower(), 0, false},
        {"web server settings", QStringLiteral(".htaccess"), 0, false},
        {"an index page", QStringLiteral("index.html"), 0, false},
        {"a report's name with a line feed", sweptName.left(35) + u'\n', 0, false},
        {"a report's name with a carriage return", u'\r' + sweptName.mid(1), 0, false},
        {"a report's name and more", sweptName + QStringLiteral("0"), 0, false},
        {"a report's name with a blank", QString(sweptName).replace(8, 1, u' '), 0, false},
        {"a new report's summary", sweptName + QStringLiteral(".resumo"), 0, true},
        {"a summary past the retention", QStringLiteral("00000000-0000-0000-0000-000000000002.resumo"),
         retentionDays + 1, false},
        {"a summary's suffix in upper case", sweptName + QStringLiteral(".RESUMO"), 0, false},
        {"a summary's name and more", sweptName + QStringLiteral(".resumo.html"), 0, false},
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList expected;
    for (const Entry& entry : table) {
        SCOPED_TRACE(entry.what);
        QFile file(dir.filePath(entry.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The time is set while the file is open, as Qt requires, and nothing is written
        // afterwards that would renew it.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-entry.ageDays),
                                     QFileDevice::FileModificationTime));
        if (entry.kept)
            expected << entry.name;
    }

    QProcess sweep;
    // The script is handed to sh, so it needs no execute permission, and each argument arrives
    // whole.
    sweep.start(QStringLiteral("/bin/sh"), {script, dir.path(), QString::number(retentionDays)});
    ASSERT_TRUE(sweep.waitForFinished(runLimitMs));
    EXPECT_EQ(sweep.exitCode(), 0) << sweep.readAllStandardError().toStdString();

    // Hidden entries must be listed, or a .htaccess left behind would go unnoticed.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Both lists are sorted, since the table is not in the folder's order.
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST(ReportSweep, RefusesARetentionThatIsNotAWholeNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(sweptName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // No text at all, a sign, and a number followed by more words. Each is passed as one argument,
    // so the empty one is still there for the script to judge.
    for (const QString& days : {QString(), QStringLiteral("-1"), QStringLiteral("1 -o -true")}) {
        SCOPED_TRACE(days.toStdString());
        QProcess sweep;
        sweep.start(QStringLiteral("/bin/sh"), {script, dir.path(), days});
        ASSERT_TRUE(sweep.waitForFinished(runLimitMs));
        EXPECT_EQ(sweep.exitCode(), 2);
        // The one file serves all three runs, so a refusal has to come before anything is removed.
        EXPECT_TRUE(QFile::exists(file.fileName()));
    }
}

} // namespace
