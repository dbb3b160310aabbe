// The report sweep (deploy/sweep-reports.sh) and the demonstration's drop box
// (scripts/demo/ftp_drop_box.py) each spell the shape of a report's name again, as a
// find pattern and as a regular expression: they keep and store exactly the names
// ReportAddress says the program issues, a report's and its summary's.
#include "common/ReportAddress.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// A named namespace: the test files of one program are compiled together, and the
// sweep's own test has helpers of the same names.
namespace report_name_shape {

const QString sweep = QStringLiteral(QUORVEL_TEST_DATA_DIR "/../../deploy/sweep-reports.sh");
const QString demoFolder = QStringLiteral(QUORVEL_TEST_DATA_DIR "/../../scripts/demo");
const QString issued = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
const int runLimitMs = 30000;

// Names on either side of the shape, each one a file may have on Linux.
QStringList names()
{
    return {
        issued,
        QStringLiteral("00000000-0000-0000-0000-000000000000"),
        QStringLiteral("ABCDEF01-ABCD-EFAB-CDEF-ABCDEFABCDEF"),
        issued.toLower(),
        QString(issued).replace(1, 1, u'f'),
        QString(issued).replace(1, 1, u'G'),
        QString(issued).replace(0, 1, QChar(0xFF10)), // a full-width digit zero
        issued.left(35),
        issued + u'0',
        QString(issued).replace(8, 2, QStringLiteral("D-")), // a group's end moved
        QString(issued).replace(u'-', u'0'),
        QString(issued).replace(u'-', u'_'),
        u'{' + issued + u'}',
        u'.' + issued,
        issued + u'\n',
        ReportAddress::summaryName(issued),
        ReportAddress::summaryName(issued.toLower()),
        issued + QStringLiteral(".RESUMO"),
        issued + QStringLiteral("resumo"),
        ReportAddress::summaryName(ReportAddress::summaryName(issued)),
        ReportAddress::summaryName(issued) + QStringLiteral(".html"),
        QStringLiteral(".resumo"),
        QStringLiteral("index.html"),
    };
}

QStringList issuedAmong(const QStringList& all)
{
    QStringList accepted;
    for (const QString& name : all) {
        if (ReportAddress::isIssuedName(name) || ReportAddress::isIssuedSummaryName(name))
            accepted << name;
    }
    accepted.sort();
    return accepted;
}

TEST(ReportNameShape, TheSweepKeepsExactlyTheIssuedNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : names()) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }

    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {sweep, dir.path(), QStringLiteral("400")});
    ASSERT_TRUE(process.waitForFinished(runLimitMs));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QStringList kept = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    kept.sort();
    EXPECT_EQ(kept, issuedAmong(names()));
}

TEST(ReportNameShape, TheDemonstrationDropBoxStoresExactlyTheIssuedNames)
{
    // The drop box's own pattern, asked of each name as its file system asks it.
    const QString ask = QStringLiteral(R"(
import json, sys
sys.path.insert(0, sys.argv[1])
from ftp_drop_box import STORED_NAME
print(json.dumps([name for name in json.load(sys.stdin) if STORED_NAME.fullmatch(name)]))
)");
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), ask, demoFolder});
    ASSERT_TRUE(process.waitForStarted(runLimitMs));
    process.write(QJsonDocument(QJsonArray::fromStringList(names())).toJson());
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(runLimitMs));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QStringList stored;
    for (const auto& name : QJsonDocument::fromJson(process.readAllStandardOutput()).array())
        stored << name.toString();
    stored.sort();
    EXPECT_EQ(stored, issuedAmong(names()));
}

} // namespace report_name_shape
