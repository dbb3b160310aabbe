// What the settings source learns of its file before QSettings parses it, on each
// platform's own probe: the kind of file, how much of its start is read, and (POSIX)
// the permission bits of group and others.
#include "app/SettingsFileProbe.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Bytes that differ from their neighbours, so a start read from the wrong place or cut
// at the wrong length does not compare equal.
QByteArray numberedBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('A' + i % 23);
    return bytes;
}

struct ProbeCase {
    const char* name;
    enum class Make { Nothing, Folder, File } make;
    qsizetype fileSize;
    qsizetype startBytes;
    SettingsFileProbe::Kind kind;
    qsizetype startSize; // the probe's start is the file's first startSize bytes
};

void PrintTo(const ProbeCase& row, std::ostream* out)
{
    *out << row.name;
}

class SettingsFileProbeOf : public ::testing::TestWithParam<ProbeCase> {
protected:
    QString path() const { return dir.filePath(QStringLiteral("Quorvel.ini")); }

    QTemporaryDir dir;
};

TEST_P(SettingsFileProbeOf, TellsTheKindAndReadsTheStartOfARegularFile)
{
    const ProbeCase& row = GetParam();
    const QByteArray content = numberedBytes(row.fileSize);
    if (row.make == ProbeCase::Make::Folder) {
        ASSERT_TRUE(QDir().mkdir(path()));
    } else if (row.make == ProbeCase::Make::File) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    const SettingsFileProbe probe = probeSettingsFile(path(), row.startBytes);
    EXPECT_EQ(probe.kind, row.kind);
    EXPECT_EQ(probe.start, content.left(row.startSize));
}

INSTANTIATE_TEST_SUITE_P(
    , SettingsFileProbeOf,
    ::testing::Values(
        ProbeCase{"Missing", ProbeCase::Make::Nothing, 0, 4096, SettingsFileProbe::Kind::Missing, 0},
        ProbeCase{"Folder", ProbeCase::Make::Folder, 0, 4096, SettingsFileProbe::Kind::NotRegular, 0},
        ProbeCase{"EmptyFile", ProbeCase::Make::File, 0, 4096, SettingsFileProbe::Kind::Regular, 0},
        ProbeCase{"ShorterThanAsked", ProbeCase::Make::File, 100, 4096, SettingsFileProbe::Kind::Regular, 100},
        ProbeCase{"AsLongAsAsked", ProbeCase::Make::File, 4096, 4096, SettingsFileProbe::Kind::Regular, 4096},
        ProbeCase{"LongerThanAsked", ProbeCase::Make::File, 10000, 4096, SettingsFileProbe::Kind::Regular, 4096}),
    [](const ::testing::TestParamInfo<ProbeCase>& instance) { return std::string(instance.param.name); });

#ifdef Q_OS_UNIX
// Opened without blocking: a FIFO without a writer is told apart at once, not waited on.
TEST(SettingsFileProbePosix, FifoIsNotRegularAndNotWaitedOn)
{
    const QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(probeSettingsFile(fifo, 4096).kind, SettingsFileProbe::Kind::NotRegular);
}

// The bits of group and others, and none of the owner's or the file type's.
TEST(SettingsFileProbePosix, OpenToOthersIsTheGroupAndOthersBits)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvel.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        mode_t mode;
        unsigned openToOthers;
    } rows[] = {{0600, 0}, {0640, 040}, {0754, 054}, {0407, 007}};
    for (const auto& row : rows) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), row.mode), 0);
        EXPECT_EQ(probeSettingsFile(path, 4096).openToOthers, row.openToOthers) << std::oct << row.mode;
    }
}
#endif

} // namespace
