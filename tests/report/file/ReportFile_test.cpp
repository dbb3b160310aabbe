// Publishing reads the very file the writer made or, when creation failed, a regular
// file of the user's own: never through a link or a FIFO, nor a file swapped in
// after creation.
#include "report/file/ReportFile.h"

#include "support/FailureOf.h"
#include "support/PlantedFile.h"
#include "support/WithoutRootPrivileges.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QString fileName = QStringLiteral("relatorio.txt");
const QByteArray fileBytes("01/03/2018;EQUIPE A;ANA;1\r\n");

class ReportFileRead : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& name = fileName) const { return QDir(dir_.path()).filePath(name); }

    // Creates the file as the writer does and writes the report into it.
    ReportFile created()
    {
        ReportFile file(path());
        NativeFile written = file.createForWriting();
        EXPECT_TRUE(written.isOpen());
        EXPECT_EQ(written.write(fileBytes.constData(), fileBytes.size()), 0);
        EXPECT_EQ(written.close(), 0);
        return file;
    }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The bytes read through openForReading, or its failure's message.
    QString readBack(const ReportFile& file) const
    {
        QString bytes;
        const std::optional<QString> failure = failureOf([&] { bytes = QString::fromLatin1(file.openForReading()->readAll()); });
        return failure ? *failure : bytes;
    }

    QString denied() const
    {
        return QStringLiteral("Cannot open file \"%1\". Permission denied").arg(path());
    }

    QTemporaryDir dir_;
};

// Each reading starts at the first byte, wherever an earlier one stopped: the readers
// share the held file's offset.
TEST_F(ReportFileRead, TheCreatedFileIsReadWholeEachTime)
{
    const ReportFile file = created();
    EXPECT_EQ(readBack(file), QString::fromLatin1(fileBytes));
    EXPECT_EQ(readBack(file), QString::fromLatin1(fileBytes));
}

#ifdef Q_OS_UNIX

// Written to in place after creation, it is still the same file.
TEST_F(ReportFileRead, TheCreatedFileIsReadWhateverItHoldsNow)
{
    const ReportFile file = created();
    QFile same(path());
    ASSERT_TRUE(same.open(QIODevice::Append));
    same.write("02/03/2018;EQUIPE A;ANA;2\r\n");
    same.close();
    EXPECT_EQ(readBack(file), QString::fromLatin1(fileBytes + "02/03/2018;EQUIPE A;ANA;2\r\n"));
}

// Between creation and publishing, the name is made to point elsewhere: what is sent
// is still the file that was created, and what the name now points to is not read.
TEST_F(ReportFileRead, ASwappedNameStillReadsTheCreatedFile)
{
    enum class Swap { LinkToAnotherFile, OtherRegularFile };
    for (const Swap swap : {Swap::LinkToAnotherFile, Swap::OtherRegularFile}) {
        const ReportFile file = created();
        ASSERT_TRUE(QFile::remove(path()));
        switch (swap) {
        case Swap::LinkToAnotherFile:
            writeFile(QStringLiteral("outro.txt"), "PRIVADO\r\n");
            ASSERT_TRUE(QFile::link(path(QStringLiteral("outro.txt")), path()));
            break;
        case Swap::OtherRegularFile:
            // A new file under the same name, which may even get the old inode number.
            writeFile(fileName, "PLANTADO\r\n");
            break;
        }
        EXPECT_EQ(readBack(file), QString::fromLatin1(fileBytes)) << int(swap);
        ASSERT_TRUE(QFile::remove(path()));
    }
}

TEST_F(ReportFileRead, WithoutCreationAnEarlierFileOfTheUsersOwnIsRead)
{
    writeFile(fileName, "anterior\r\n");
    const ReportFile file(path());
    EXPECT_EQ(readBack(file), QStringLiteral("anterior\r\n"));
}

TEST_F(ReportFileRead, WithoutCreationAMissingFileSaysSo)
{
    EXPECT_EQ(readBack(ReportFile(path())),
              QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path()));
}

// Without creation, nothing but a regular file of the user's own is read.
struct PlantedFileCase {
    const char* name;
    Planted what;
};

void PrintTo(const PlantedFileCase& c, std::ostream* os) { *os << c.name; }

class ReportFileReadPlanted : public ReportFileRead, public ::testing::WithParamInterface<PlantedFileCase> {};

TEST_P(ReportFileReadPlanted, IsRefusedWithoutBlocking)
{
    const PlantedFile planted(dir_.path(), fileName, GetParam().what);
    if (!planted.failure().isEmpty()) {
        GTEST_SKIP() << qPrintable(planted.failure());
    }
    QString result;
    {
        WithoutRootPrivileges unprivileged;
        if (!unprivileged.failure().isEmpty()) {
            GTEST_SKIP() << qPrintable(unprivileged.failure());
        }
        result = readBack(ReportFile(path()));
    }
    EXPECT_EQ(result, denied());
    EXPECT_TRUE(planted.intact());
}

INSTANTIATE_TEST_SUITE_P(
    Planted, ReportFileReadPlanted,
    ::testing::Values(PlantedFileCase{"LinkToAnotherFile", Planted::LinkToAnotherFile},
                      PlantedFileCase{"DanglingLink", Planted::DanglingLink},
                      PlantedFileCase{"Fifo", Planted::Fifo},
                      PlantedFileCase{"HardLinkToAnotherFile", Planted::HardLinkToAnotherFile},
                      PlantedFileCase{"ForeignOwnedFile", Planted::ForeignOwnedFile},
                      PlantedFileCase{"Folder", Planted::Folder}),
    [](const auto& instance) { return std::string(instance.param.name); });
#endif

} // namespace
