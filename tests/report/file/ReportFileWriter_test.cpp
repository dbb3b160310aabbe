#include "common/Failure.h"
#include "report/file/CodePage.h"
#include "report/file/ReportFileWriter.h"
#include "support/FailureOf.h"
#include "support/PlantedFile.h"
#include "support/QtPrinters.h"
#include "support/TempWorkingDirectory.h"
#include "support/WithoutRootPrivileges.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QVariant>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/mount.h>
#endif

namespace {

const QString reportName = QStringLiteral("relatorio.txt");

QString shortDateFormat(const char* localeName)
{
    return QLocale(QString::fromLatin1(localeName)).dateFormat(QLocale::ShortFormat);
}

struct Row {
    QVariant date;
    QVariant team;
    QVariant professional;
    QVariant count;
};

Row row(QDate date, const char* team, const char* professional, qint64 count)
{
    return {QDateTime(date, QTime(0, 0)), QString::fromUtf8(team), QString::fromUtf8(professional),
            count};
}

void writeRows(ReportFileWriter& writer, const QList<Row>& rows)
{
    for (const Row& r : rows)
        writer.writeRow(r.date, r.team, r.professional, r.count);
}

// Whether a descriptor of this process has the file open for writing (Linux;
// elsewhere false). The report file itself stays held for reading, for publishing.
bool processHoldsFileForWriting(const QString& name)
{
    const QString target = QFileInfo(name).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    const QStringList entries =
        descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (QFileInfo(descriptors.filePath(entry)).canonicalFilePath() != target)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + entry);
        if (!info.open(QIODevice::ReadOnly))
            return true;
        // "flags:\t<octal>"; the access mode is in its lowest two bits.
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("flags:") && (line.mid(6).trimmed().toUInt(nullptr, 8) & 3) != 0)
                return true;
        }
    }
    return false;
}

// Every test runs in a directory of its own, made the current working directory,
// since the writer's file name is relative.
class ReportFileTest : public ::testing::Test {
protected:
    // A test may have taken the directory's rights away: they come back, so that it
    // can be removed.
    void TearDown() override
    {
        QFile::setPermissions(directory_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString& name) const { return QDir(directory_.path()).filePath(name); }

    QByteArray reportBytes() const
    {
        QFile file(path(reportName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "no " << qPrintable(file.fileName());
        return file.readAll();
    }

    // The writer is closed and no longer holds the file for writing.
    void expectClosed(const ReportFileWriter& writer) const
    {
        EXPECT_FALSE(writer.isOpen());
        EXPECT_FALSE(processHoldsFileForWriting(path(reportName)));
    }

    TempWorkingDirectory directory_;
};

TEST_F(ReportFileTest, NoRowsGiveAnEmptyFile)
{
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    writer.create();
    writer.close();

    EXPECT_TRUE(QFileInfo::exists(path(reportName)));
    EXPECT_EQ(reportBytes(), QByteArray());
    expectClosed(writer);
}

TEST_F(ReportFileTest, EveryRowIsOneLineEndedByCrLf)
{
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    writer.create();
    writeRows(writer, {row(QDate(2018, 3, 5), "EQUIPE A", "AGENTE B", 12),
                       row(QDate(2018, 3, 6), "EQUIPE A", "", 1234567),
                       row(QDate(2018, 12, 31), "", "AGENTE C", -7)});
    EXPECT_TRUE(writer.isOpen());
    writer.close();

    EXPECT_EQ(reportBytes(), QByteArray("05/03/2018;EQUIPE A;AGENTE B;12\r\n"
                                        "06/03/2018;EQUIPE A;;1234567\r\n"
                                        "31/12/2018;;AGENTE C;-7\r\n"));
    expectClosed(writer);
}

TEST_F(ReportFileTest, SeparatorsAndLineBreaksInNamesAreWrittenUnchanged)
{
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    writer.create();
    writeRows(writer, {row(QDate(2018, 5, 10), "EQUIPE RURAL", "JOSE DA SILVA; FILHO", 2),
                       row(QDate(2018, 5, 11), " EQUIPE\r\nRURAL ", "RAIMUNDA\nNONATO", 1)});
    writer.close();

    EXPECT_EQ(reportBytes(), QByteArray("10/05/2018;EQUIPE RURAL;JOSE DA SILVA; FILHO;2\r\n"
                                        "11/05/2018; EQUIPE\r\nRURAL ;RAIMUNDA\nNONATO;1\r\n"));
}

TEST_F(ReportFileTest, CreateTruncatesTheReportOfAnEarlierRun)
{
    {
        ReportFileWriter first(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
        first.create();
        writeRows(first, {row(QDate(2018, 3, 5), "EQUIPE A", "AGENTE B", 12),
                          row(QDate(2018, 3, 6), "EQUIPE A", "AGENTE B", 3),
                          row(QDate(2018, 3, 7), "EQUIPE A", "AGENTE B", 4)});
        first.close();
    }
    ReportFileWriter second(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    second.create();
    writeRows(second, {row(QDate(2018, 4, 2), "EQUIPE A", "AGENTE B", 1)});
    second.close();

    EXPECT_EQ(reportBytes(), QByteArray("02/04/2018;EQUIPE A;AGENTE B;1\r\n"));
}

TEST_F(ReportFileTest, ManyRowsReachTheFileWhole)
{
    QByteArray expected;
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    writer.create();
    for (int i = 0; i < 20000; ++i) {
        const QDate date = QDate(2018, 1, 1).addDays(i % 365);
        writer.writeRow(QDateTime(date, QTime(0, 0)), QStringLiteral("EQUIPE %1").arg(i / 50),
                        QStringLiteral("AGENTE %1").arg(i), qint64(i));
        expected += date.toString(u"dd/MM/yyyy").toLatin1() + ";EQUIPE " +
                    QByteArray::number(i / 50) + ";AGENTE " + QByteArray::number(i) + ';' +
                    QByteArray::number(i) + "\r\n";
    }
    writer.close();

    EXPECT_EQ(reportBytes(), expected);
}

TEST_F(ReportFileTest, WritingNeedsAnOpenFile)
{
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    EXPECT_EQ(failureOf([&] { writer.writeRow(QDate(2018, 3, 5), QStringLiteral("A"),
                                              QStringLiteral("B"), 1); }),
              QStringLiteral("File not open"));
    EXPECT_EQ(failureOf([&] { writer.close(); }), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(path(reportName)));
}

TEST_F(ReportFileTest, UnknownCodePageFailsBeforeTheFileIsTouched)
{
    QFile earlier(path(reportName));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("EARLIER\r\n");
    earlier.close();

    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("no-such-code-page"));
    EXPECT_EQ(failureOf([&] { writer.create(); }),
              QStringLiteral("Code page 'no-such-code-page' is not supported"));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(reportBytes(), QByteArray("EARLIER\r\n"));
}

// The date field follows the short date format handed in, whatever the time of day.
struct DateCase {
    const char* name;
    const char* locale;
    QVariant date;
    QByteArray line;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class ReportFileDateTest : public ReportFileTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(ReportFileDateTest, WritesTheDateInTheShortFormat)
{
    const DateCase& c = GetParam();
    ReportFileWriter writer(shortDateFormat(c.locale), QStringLiteral("windows-1252"));
    writer.create();
    writer.writeRow(c.date, QStringLiteral("EQUIPE A"), QStringLiteral("AGENTE B"), qint64(12));
    writer.close();

    EXPECT_EQ(reportBytes(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ReportFileDateTest,
    ::testing::Values(
        DateCase{"BrazilianMidnight", "pt_BR", QDateTime(QDate(2018, 3, 5), QTime(0, 0)),
                 "05/03/2018;EQUIPE A;AGENTE B;12\r\n"},
        DateCase{"BrazilianTimeOfDay", "pt_BR", QDateTime(QDate(2018, 3, 5), QTime(14, 30)),
                 "05/03/2018;EQUIPE A;AGENTE B;12\r\n"},
        DateCase{"BrazilianDate", "pt_BR", QDate(2018, 12, 31),
                 "31/12/2018;EQUIPE A;AGENTE B;12\r\n"},
        DateCase{"AmericanMidnight", "en_US", QDateTime(QDate(2018, 3, 5), QTime(0, 0)),
                 "3/5/18;EQUIPE A;AGENTE B;12\r\n"},
        DateCase{"AmericanTimeOfDay", "en_US", QDateTime(QDate(2018, 11, 25), QTime(23, 59, 59)),
                 "11/25/18;EQUIPE A;AGENTE B;12\r\n"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Text is converted to the code page; what it cannot hold becomes "?".
struct CodePageCase {
    const char* name;
    const char* codePage;
    const char* text; // UTF-8
    QByteArray bytes;
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class ReportFileCodePageTest : public ReportFileTest,
                               public ::testing::WithParamInterface<CodePageCase> {};

TEST_P(ReportFileCodePageTest, ConvertsTeamAndProfessional)
{
    const CodePageCase& c = GetParam();
    ReportFileWriter writer(shortDateFormat("pt_BR"), QString::fromLatin1(c.codePage));
    writer.create();
    writeRows(writer, {row(QDate(2018, 3, 5), c.text, c.text, 1)});
    writer.close();

    EXPECT_EQ(reportBytes(), "05/03/2018;" + c.bytes + ';' + c.bytes + ";1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, ReportFileCodePageTest,
    ::testing::Values(
        CodePageCase{"Windows1252Portuguese", "windows-1252",
                     "SA\u00daDE Jo\u00e3o Concei\u00e7\u00e3o",
                     "SA\xda" "DE Jo\xe3o Concei\xe7\xe3o"},
        CodePageCase{"Windows1252Euro", "windows-1252", "\u20ac 5", "\x80 5"},
        CodePageCase{"Windows1252PolishLetter", "windows-1252", "\u0141ukasz", "?ukasz"},
        CodePageCase{"Windows1252Chinese", "windows-1252", "UBS \u4e2d\u5fc3", "UBS ??"},
        CodePageCase{"Latin9Euro", "ISO-8859-15", "\u20ac Jo\u00e3o", "\xa4 Jo\xe3o"},
        CodePageCase{"Windows1250PolishLetter", "windows-1250", "\u0141ukasz", "\xa3ukasz"},
        CodePageCase{"Utf8", "UTF-8", "Jo\u00e3o \u4e2d", "Jo\xc3\xa3o \xe4\xb8\xad"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// NULL rules: the first failing check names its target type, nothing of the line is
// written, the lines before stay and the file is closed.
struct NullCase {
    const char* name;
    Row row;
    const char* message;
};

void PrintTo(const NullCase& c, std::ostream* os) { *os << c.name; }

class ReportFileNullTest : public ReportFileTest, public ::testing::WithParamInterface<NullCase> {};

TEST_P(ReportFileNullTest, FailsAfterTheGoodLines)
{
    const NullCase& c = GetParam();
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    writer.create();
    writeRows(writer, {row(QDate(2018, 4, 2), "EQUIPE A", "ANA BEATRIZ", 2),
                       row(QDate(2018, 4, 3), "EQUIPE A", "ANA BEATRIZ", 1)});

    EXPECT_EQ(failureOf([&] { writeRows(writer, {c.row}); }), QString::fromLatin1(c.message));
    expectClosed(writer);
    EXPECT_EQ(reportBytes(), QByteArray("02/04/2018;EQUIPE A;ANA BEATRIZ;2\r\n"
                                        "03/04/2018;EQUIPE A;ANA BEATRIZ;1\r\n"));
}

const QVariant date = QDateTime(QDate(2018, 4, 1), QTime(0, 0));
const QVariant team = QStringLiteral("EQUIPE A");
const QVariant person = QStringLiteral("AGENTE B");
const QVariant visits = qint64(3);
const QVariant null;
const QVariant nullText = QVariant(QMetaType::fromType<QString>());
const QVariant nullDate = QVariant(QMetaType::fromType<QDateTime>());
const QVariant nullCount = QVariant(QMetaType::fromType<qint64>());

constexpr const char* toText = "Could not convert variant of type (Null) into type (OleStr)";
constexpr const char* toDouble = "Could not convert variant of type (Null) into type (Double)";
constexpr const char* toInt64 = "Could not convert variant of type (Null) into type (Int64)";

INSTANTIATE_TEST_SUITE_P(
    Rows, ReportFileNullTest,
    ::testing::Values(NullCase{"Professional", {date, team, null, visits}, toText},
                      NullCase{"Team", {date, null, person, visits}, toText},
                      NullCase{"TypedNullProfessional", {date, team, nullText, visits}, toText},
                      NullCase{"Date", {null, team, person, visits}, toDouble},
                      NullCase{"TypedNullDate", {nullDate, team, person, visits}, toDouble},
                      NullCase{"DateBeforeEverythingElse", {null, null, null, null}, toDouble},
                      NullCase{"Count", {date, team, person, null}, toInt64},
                      NullCase{"TypedNullCount", {date, team, person, nullCount}, toInt64},
                      NullCase{"CountBeforeNullTeam", {date, null, person, null}, toInt64},
                      NullCase{"CountBeforeNullProfessional", {date, team, null, null}, toInt64},
                      NullCase{"TextInsteadOfDate", {QStringLiteral("ontem"), team, person, visits},
                               "Could not convert variant of type (QString) into type (Double)"},
                      NullCase{"TextInsteadOfCount", {date, team, person, QStringLiteral("doze")},
                               "Could not convert variant of type (QString) into type (Int64)"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Without write permission on the file or its directory, create fails and leaves
// what is there.
struct DeniedCase {
    const char* name;
    void (*deny)(const QString& directory);
    bool earlierFile;
};

void PrintTo(const DeniedCase& c, std::ostream* os) { *os << c.name; }

class ReportFileDeniedTest : public ReportFileTest,
                             public ::testing::WithParamInterface<DeniedCase> {};

TEST_P(ReportFileDeniedTest, CreateFailsWithAccessDenied)
{
    const DeniedCase& c = GetParam();
    if (c.earlierFile) {
        QFile earlier(path(reportName));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("EARLIER\r\n");
    }
    c.deny(directory_.path());
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));

    std::optional<QString> failure;
    {
        WithoutRootPrivileges unprivileged;
        if (!unprivileged.failure().isEmpty()) {
            GTEST_SKIP() << "permissions do not apply: " << qPrintable(unprivileged.failure());
        }
        failure = failureOf([&] { writer.create(); });
    }

    EXPECT_EQ(failure, QStringLiteral("File access denied"));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(QFileInfo::exists(path(reportName)), c.earlierFile);
    if (c.earlierFile) {
        EXPECT_EQ(reportBytes(), QByteArray("EARLIER\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, ReportFileDeniedTest,
    ::testing::Values(
        DeniedCase{"ReadOnlyFile",
                   [](const QString& directory) {
                       QFile::setPermissions(QDir(directory).filePath(reportName),
                                             QFile::ReadOwner | QFile::ReadGroup |
                                                 QFile::ReadOther);
                   },
                   true},
        DeniedCase{"UnwritableDirectory",
                   [](const QString& directory) {
                       QFile::setPermissions(directory, QFile::ReadOwner | QFile::ExeOwner);
                   },
                   false}),
    [](const auto& instance) { return std::string(instance.param.name); });

#if defined(Q_OS_UNIX)
// Whatever lies under the report's name that is not a regular file of the user's
// own: nothing is written through it or emptied, and nothing blocks.
struct PlantedCase {
    const char* name;
    Planted what;
    const char* failure;
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

class ReportFilePlantedTest : public ReportFileTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(ReportFilePlantedTest, CreateRefusesItAndLeavesItAsItWas)
{
    const PlantedCase& c = GetParam();
    const PlantedFile planted(directory_.path(), reportName, c.what);
    if (!planted.failure().isEmpty()) {
        GTEST_SKIP() << qPrintable(planted.failure());
    }
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));

    std::optional<QString> failure;
    {
        // The refusal must not rest on what root may or may not do.
        WithoutRootPrivileges unprivileged;
        if (!unprivileged.failure().isEmpty()) {
            GTEST_SKIP() << qPrintable(unprivileged.failure());
        }
        failure = failureOf([&] { writer.create(); });
    }

    EXPECT_EQ(failure, QString::fromLatin1(c.failure));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_TRUE(planted.intact());
}

INSTANTIATE_TEST_SUITE_P(
    Planted, ReportFilePlantedTest,
    ::testing::Values(PlantedCase{"LinkToAnotherFile", Planted::LinkToAnotherFile, "File access denied"},
                      PlantedCase{"DanglingLink", Planted::DanglingLink, "File access denied"},
                      PlantedCase{"Fifo", Planted::Fifo, "File access denied"},
                      PlantedCase{"FifoWithReader", Planted::FifoWithReader, "File access denied"},
                      PlantedCase{"HardLinkToAnotherFile", Planted::HardLinkToAnotherFile, "File access denied"},
                      PlantedCase{"ForeignOwnedFile", Planted::ForeignOwnedFile, "File access denied"},
                      PlantedCase{"Folder", Planted::Folder, "I/O error 21"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A second report whose creation fails no longer vouches for the first one's file.
TEST_F(ReportFileTest, FailedCreationForgetsTheFileMadeBefore)
{
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    writer.create();
    writer.close();

    ASSERT_TRUE(QFile::remove(path(reportName)));
    const PlantedFile planted(directory_.path(), reportName, Planted::LinkToAnotherFile);
    ASSERT_EQ(planted.failure(), QString());
    EXPECT_EQ(failureOf([&] { writer.create(); }), QStringLiteral("File access denied"));
    // What would be published now is what lies under the name, and a link is refused.
    const std::optional<QString> reading = failureOf([&] { writer.file().openForReading(); });
    ASSERT_TRUE(reading.has_value());
    EXPECT_TRUE(reading->startsWith(QStringLiteral("Cannot open file"))) << reading->toStdString();
}
#endif

#if defined(Q_OS_UNIX)
// Lowers the largest file this process may write for the scope; writes beyond it
// fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool active_ = false;
};

TEST_F(ReportFileTest, FailedWriteAtCloseGivesItsErrorNumberAndCloses)
{
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    writer.create();
    writeRows(writer, {row(QDate(2018, 3, 5), "EQUIPE A", "AGENTE B", 12)});

    std::optional<QString> failure;
    {
        FileSizeLimit limit(8);
        ASSERT_TRUE(limit.active());
        failure = failureOf([&] { writer.close(); });
    }

    EXPECT_EQ(failure, QStringLiteral("I/O error %1").arg(EFBIG));
    expectClosed(writer);
    EXPECT_EQ(reportBytes(), QByteArray("05/03/20")); // the first 8 bytes
}
#endif

#if defined(Q_OS_LINUX)
// A tmpfs of 64 KiB mounted for the scope; mounting needs root and a system that
// allows it.
class SmallTmpfs {
public:
    SmallTmpfs(const QString& mountPoint, unsigned long flags) : mountPoint_(mountPoint)
    {
        if (geteuid() != 0) {
            failure_ = QStringLiteral("mounting needs root");
            return;
        }
        if (!QDir().mkpath(mountPoint_)) {
            failure_ = QStringLiteral("cannot make ") + mountPoint_;
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(mountPoint_).constData(), "tmpfs", flags,
                    "size=64k,mode=0700") != 0) {
            failure_ = QStringLiteral("mount -t tmpfs failed: ") +
                       QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }

    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(mountPoint_).constData(), MNT_DETACH);
    }

    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    const QString& failure() const { return failure_; }

private:
    QString mountPoint_;
    QString failure_;
    bool mounted_ = false;
};

TEST_F(ReportFileTest, FullFileSystemFailsWithItsErrorNumberAndCloses)
{
    SmallTmpfs disk(path(QStringLiteral("disk")), 0);
    if (!disk.failure().isEmpty()) {
        GTEST_SKIP() << qPrintable(disk.failure());
    }
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("disk"))));

    QByteArray intended;
    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    writer.create();
    const std::optional<QString> failure = failureOf([&] {
        for (int i = 0; i < 5000; ++i) {
            intended += "05/03/2018;EQUIPE SA\xda" "DE;AGENTE;" + QByteArray::number(i) + "\r\n";
            writeRows(writer, {row(QDate(2018, 3, 5), "EQUIPE SA\u00daDE", "AGENTE", i)});
        }
        writer.close();
    });

    EXPECT_EQ(failure, QStringLiteral("I/O error 28"));
    EXPECT_FALSE(writer.isOpen());
    QDir::setCurrent(directory_.path());
    QFile written(path(QStringLiteral("disk/relatorio.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(intended.startsWith(bytes));
}

TEST_F(ReportFileTest, ReadOnlyFileSystemIsAnErrorNumberNotDeniedAccess)
{
    SmallTmpfs disk(path(QStringLiteral("disk")), MS_RDONLY);
    if (!disk.failure().isEmpty()) {
        GTEST_SKIP() << qPrintable(disk.failure());
    }
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("disk"))));

    ReportFileWriter writer(shortDateFormat("pt_BR"), QStringLiteral("windows-1252"));
    EXPECT_EQ(failureOf([&] { writer.create(); }), QStringLiteral("I/O error 30"));
    EXPECT_FALSE(writer.isOpen());
}
#endif

#if defined(Q_OS_UNIX)
// With no code page named, the report takes the character set of the environment's
// locale.
struct SystemCase {
    const char* name;
    const char* lcAll;
    const char* codePage;
    QByteArray bytes;
};

void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.name; }

class SystemCodePageTest : public ReportFileTest,
                           public ::testing::WithParamInterface<SystemCase> {
protected:
    void SetUp() override
    {
        ReportFileTest::SetUp();
        hadLcAll_ = qEnvironmentVariableIsSet("LC_ALL");
        lcAll_ = qgetenv("LC_ALL");
    }

    void TearDown() override
    {
        if (hadLcAll_)
            qputenv("LC_ALL", lcAll_);
        else
            qunsetenv("LC_ALL");
        ReportFileTest::TearDown();
    }

private:
    bool hadLcAll_ = false;
    QByteArray lcAll_;
};

TEST_P(SystemCodePageTest, FollowsTheEnvironmentsLocale)
{
    const SystemCase& c = GetParam();
    qputenv("LC_ALL", c.lcAll);
    EXPECT_EQ(CodePage::systemName(), QString::fromLatin1(c.codePage));

    ReportFileWriter writer(shortDateFormat("pt_BR"), QString());
    writer.create();
    writeRows(writer, {row(QDate(2018, 3, 5), "Jo\u00e3o", "A", 1)});
    writer.close();
    EXPECT_EQ(reportBytes(), "05/03/2018;" + c.bytes + ";A;1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Locales, SystemCodePageTest,
    ::testing::Values(SystemCase{"Utf8Locale", "C.UTF-8", "UTF-8", "Jo\xc3\xa3o"},
                      SystemCase{"CLocale", "C", "ANSI_X3.4-1968", "Jo?o"},
                      SystemCase{"UnknownLocale", "xx_NOWHERE.NONE", "UTF-8", "Jo\xc3\xa3o"}),
    [](const auto& instance) { return std::string(instance.param.name); });
#endif

} // namespace
