// The settings file: where it lives, what a missing file or key gives, every key,
// the port check, the refusal of a password file open to others, and the quoting
// rules of the README, checked against the README's own example.
#include "app/SettingsSource.h"

#include "common/Failure.h"

#include "support/FailureOf.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Settings files in a fresh folder each, so QSettings never serves a cached copy.
class SettingsFile : public ::testing::Test {
protected:
    // Writes the raw text as the settings file with the given permissions; returns its path.
    QString write(const QByteArray& text, QFileDevice::Permissions permissions = QFileDevice::ReadOwner
                                                                              | QFileDevice::WriteOwner)
    {
        // One fixed name in the test's own folder, so a second write in the same test replaces the
        // first file.
        const QString path = dir.filePath(QStringLiteral("Quorvel.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // Closing puts the buffered text on disk before the permissions change. The order lets a
        // case end with a mode such as 0400, which would forbid opening the file for writing.
        file.close();
        // The mode is set outright instead of being left to the umask: with a common umask of 022
        // a new file would be 0644, and each case with a password would be refused for that alone.
        EXPECT_TRUE(QFile::setPermissions(path, permissions));
        return path;
    }

    // The failure message of reading the file; empty when it was read.
    static QString failureOf(const QString& path)
    {
        // The leading :: picks the support helper, since the plain name would find this member
        // function first. The helper gives no value when nothing failed, which becomes the empty
        // string the callers test for.
        return ::failureOf([&] { SettingsSource(path).read(); }).value_or(QString());
    }

    // GoogleTest builds a new fixture object for each test, and QTemporaryDir deletes its folder
    // with all it holds when that object goes.
    QTemporaryDir dir;
};

// Only the default path is asked for here; the user's real settings file is not read.
TEST_F(SettingsFile, PerUserFileOfArdenzoQuorvel)
{
    const QString path = SettingsSource().path();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Ardenzo/Quorvel.ini"))) << path.toStdString();
#ifdef Q_OS_LINUX
    // XDG_CONFIG_HOME moves the base folder, so the exact path is compared only when it is unset.
    // The ending checked above holds either way.
    if (!qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        EXPECT_EQ(path, QDir::homePath() + QStringLiteral("/.config/Ardenzo/Quorvel.ini"));
    }
#endif
#ifdef Q_OS_WIN
    // The roaming application data folder, which follows the user between PCs of a
    // domain; Windows names are the same in any case.
    EXPECT_EQ(QDir::cleanPath(path).toLower(),
              QDir::cleanPath(qEnvironmentVariable("APPDATA") + QStringLiteral("/Ardenzo/Quorvel.ini")).toLower());
#endif
}

// A missing file is not a failure: read() must return normally, with two settings that are not
// empty, the port 21 and Tls::Required.
TEST_F(SettingsFile, MissingFileGivesEmptyValuesAndDefaults)
{
    // The folder exists but nothing was written under this name.
    const Settings settings = SettingsSource(dir.filePath(QStringLiteral("none.ini"))).read();
    EXPECT_TRUE(settings.databasePassword.isEmpty());
    EXPECT_TRUE(settings.ftpHost.isEmpty());
    EXPECT_TRUE(settings.ftpUsername.isEmpty());
    EXPECT_TRUE(settings.ftpPassword.isEmpty());
    EXPECT_EQ(settings.ftpPort, 21);
    EXPECT_EQ(settings.ftpTls, FtpAccount::Tls::Required);
    EXPECT_TRUE(settings.ftpCertificatePins.isEmpty());
    EXPECT_TRUE(settings.siteBaseUrl.isEmpty());
    EXPECT_TRUE(settings.releaseNotesUrl.isEmpty());
    EXPECT_TRUE(settings.contactLine.isEmpty());
    EXPECT_TRUE(settings.reportCodePage.isEmpty());
}

// Both sections have a Password key, with different values, so a mix-up of the two would show. The
// Tls and CertificatePins keys have their own cases in TlsSetting.
TEST_F(SettingsFile, ReadsEveryKey)
{
    const Settings settings = SettingsSource(write("[conexao]\n"
                                                   "Password=db-secret\n"
                                                   "[ftp]\n"
                                                   "Host=127.0.0.1\n"
                                                   "Username=quorvel\n"
                                                   "Password=ftp-secret\n"
                                                   "Port=2121\n"
                                                   "[site]\n"
                                                   "SiteBaseUrl=https://example.test\n"
                                                   "ReleaseNotesUrl=https://example.test/notas.html\n"
                                                   "ContactLine=\"example.test - (11) 4004-0000\"\n"
                                                   "[relatorio]\n"
                                                   "CodePage=ISO-8859-1\n"))
                                  .read();
    EXPECT_EQ(settings.databasePassword, QStringLiteral("db-secret"));
    EXPECT_EQ(settings.ftpHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.ftpUsername, QStringLiteral("quorvel"));
    EXPECT_EQ(settings.ftpPassword, QStringLiteral("ftp-secret"));
    // The value differs from the default 21, so a port that was ignored could not pass for one
    // that was read.
    EXPECT_EQ(settings.ftpPort, 2121);
    EXPECT_EQ(settings.siteBaseUrl, QStringLiteral("https://example.test"));
    EXPECT_EQ(settings.releaseNotesUrl, QStringLiteral("https://example.test/notas.html"));
    // The quotes around the value in the file mark its ends and are not part of it.
    EXPECT_EQ(settings.contactLine, QStringLiteral("example.test - (11) 4004-0000"));
    EXPECT_EQ(settings.reportCodePage, QStringLiteral("ISO-8859-1"));
}

TEST_F(SettingsFile, KeysAreReadFromTheirOwnSectionOnly)
{
    // Password stands only in [ftp] and Host only in [site]. The database password and the FTP
    // host must therefore stay empty instead of being picked up from the wrong section.
    const Settings settings = SettingsSource(write("[ftp]\nPassword=ftp-only\n[site]\nHost=elsewhere\n")).read();
    EXPECT_TRUE(settings.databasePassword.isEmpty());
    EXPECT_EQ(settings.ftpPassword, QStringLiteral("ftp-only"));
    EXPECT_TRUE(settings.ftpHost.isEmpty());
    EXPECT_EQ(settings.ftpPort, 21);
}

// QSettings takes an unquoted comma as a separator and returns a list of strings, so
// "first,second" would no longer arrive as one password. The reader must report this instead of
// using a part of it.
TEST_F(SettingsFile, UnquotedCommaIsRefusedWithoutShowingThePassword)
{
    const QString path = write("[conexao]\nPassword=first,second\n");
    const QString message = failureOf(path);
    EXPECT_TRUE(message.contains(QStringLiteral("Password em [conexao]"))) << message.toStdString();
    EXPECT_TRUE(message.contains(path));
    // The two halves are looked for separately, since a message could show one part of the split
    // value without the other.
    EXPECT_FALSE(message.contains(QStringLiteral("first"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("second"))) << message.toStdString();
}

struct PortCase {
    const char* name;
    // The text put after "Port=", exactly as it stands in the file.
    const char* value;
    // Zero can serve as the mark because port 0 is itself refused, so no accepted row needs it.
    int expected; // 0: refused
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the bytes of the struct.
void PrintTo(const PortCase& row, std::ostream* out)
{
    *out << row.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one SettingsFile already has.
class PortValue : public SettingsFile, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortValue, ReadOrRefused)
{
    const PortCase& row = GetParam();
    // The first operand must be a QByteArray for + to join text; two plain C strings cannot be
    // added.
    const QString path = write(QByteArray("[ftp]\nPort=") + row.value + '\n');
    if (row.expected != 0) {
        EXPECT_EQ(SettingsSource(path).read().ftpPort, row.expected);
        return;
    }
    // A refusal has to tell the user both the key and the file to correct.
    const QString message = failureOf(path);
    EXPECT_TRUE(message.contains(QStringLiteral("Port em [ftp]"))) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
}

// Both limits are tested from each side: 1 and 65535 are read, 0 and 65536 refused. An empty value
// counts as no value and gives 21, while "21x" and "21.5" are refused whole instead of being read
// as 21. The last argument names each test after its row, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, PortValue,
                         ::testing::Values(PortCase{"Plain", "2121", 2121}, PortCase{"Lowest", "1", 1},
                                           PortCase{"Highest", "65535", 65535},
                                           PortCase{"EmptyMeansDefault", "", 21},
                                           PortCase{"Zero", "0", 0}, PortCase{"TooHigh", "65536", 0},
                                           PortCase{"Negative", "-21", 0}, PortCase{"Letters", "ftp", 0},
                                           PortCase{"TrailingLetters", "21x", 0},
                                           PortCase{"Fraction", "21.5", 0}),
                         [](const ::testing::TestParamInfo<PortCase>& instance) { return std::string(instance.param.name); });

struct PermissionCase {
    const char* name;
    // The whole text of the file, because whether it holds a password decides if its permissions
    // matter.
    const char* text;
    QFileDevice::Permissions permissions;
    bool refused;
};

void PrintTo(const PermissionCase& row, std::ostream* out)
{
    *out << row.name;
}

class FilePermissions : public SettingsFile, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(FilePermissions, PasswordFileOpenToOthersIsRefused)
{
#ifndef Q_OS_UNIX
    // The macro returns from the test, so the code after it is still compiled on other systems but
    // does not run.
    GTEST_SKIP() << "permission bits are a POSIX matter";
#endif
    const PermissionCase& row = GetParam();
    const QString path = write(row.text, row.permissions);
    const QString message = failureOf(path);
    // No message means the file was read. This covers files closed to others as well as open ones
    // without a password.
    if (!row.refused) {
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        return;
    }
    EXPECT_TRUE(message.contains(QStringLiteral("outros usuários"))) << message.toStdString();
    // The message gives the command that cures the problem, with the path in quotes so that a
    // blank in it does not split the argument.
    EXPECT_TRUE(message.contains(QStringLiteral("chmod 600 \"%1\"").arg(path))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("s3cret"))) << message.toStdString();
}

// Mode 0600, the base to which the rows add one bit at a time.
constexpr auto kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto k0644 = kOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Five rows add a single group or other bit to 0600, and each is refused, even for write or
// execute: a check of the read bits alone would let 0620 and 0601 through. Either of the two
// passwords is enough to trigger the rule. A Password key with no value, bare or as a pair of
// quotes, counts as no password, so that file may stay 0644.
INSTANTIATE_TEST_SUITE_P(
    , FilePermissions,
    ::testing::Values(
        PermissionCase{"DatabasePassword0644", "[conexao]\nPassword=s3cret\n", k0644, true},
        PermissionCase{"FtpPassword0640", "[ftp]\nPassword=s3cret\n", kOwner | QFileDevice::ReadGroup, true},
        PermissionCase{"GroupWritable0620", "[conexao]\nPassword=s3cret\n", kOwner | QFileDevice::WriteGroup, true},
        PermissionCase{"OthersWritable0602", "[ftp]\nPassword=s3cret\n", kOwner | QFileDevice::WriteOther, true},
        PermissionCase{"OthersExecute0601", "[ftp]\nPassword=s3cret\n", kOwner | QFileDevice::ExeOther, true},
        PermissionCase{"GroupExecute0610", "[conexao]\nPassword=s3cret\n", kOwner | QFileDevice::ExeGroup, true},
        PermissionCase{"Password0600", "[conexao]\nPassword=s3cret\n[ftp]\nPassword=s3cret\n", kOwner, false},
        PermissionCase{"Password0400", "[conexao]\nPassword=s3cret\n", QFileDevice::ReadOwner, false},
        PermissionCase{"NoPassword0644", "[ftp]\nHost=h\n[site]\nContactLine=c\n", k0644, false},
        PermissionCase{"EmptyPassword0644", "[conexao]\nPassword=\n[ftp]\nPassword=\"\"\n", k0644, false}),
    [](const ::testing::TestParamInfo<PermissionCase>& instance) { return std::string(instance.param.name); });

// Files whose text QSettings would read as empty or garbled without a word: the
// failure names the file, and the key where one is at fault, never the value.
struct EncodingCase {
    const char* name;
    // A QByteArray and not a C string, because UTF-16 text holds zero bytes, at which a C string
    // would end.
    QByteArray bytes;
    const char* says; // a part of the message
};

void PrintTo(const EncodingCase& row, std::ostream* out)
{
    *out << row.name;
}

// Widens ASCII text only: each byte becomes one 16-bit unit with a zero byte beside it. "H" gives
// 48 00 in little-endian order and 00 48 in big-endian order. An accented letter in UTF-8 would
// come out as two wrong characters.
QByteArray utf16(const char* text, bool bigEndian, bool byteOrderMark)
{
    // The mark is the character U+FEFF in the chosen byte order: FE FF for big-endian, FF FE for
    // little-endian.
    QByteArray bytes = byteOrderMark ? QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2) : QByteArray();
    for (const char* c = text; *c; ++c)
        bytes += bigEndian ? QByteArray(1, '\0') + *c : QByteArray(1, *c) + '\0';
    return bytes;
}

class Encoding : public SettingsFile, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(Encoding, IsRefusedNamingFileAndKey)
{
    const EncodingCase& row = GetParam();
    // The default permissions are 0600, so the rule about open password files cannot refuse the
    // file before its encoding is judged.
    const QString path = write(row.bytes);
    const QString message = failureOf(path);
    EXPECT_TRUE(message.contains(QString::fromUtf8(row.says))) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    // Part of the password is looked for instead of all of it, so a message that shows only its
    // tail fails too.
    EXPECT_FALSE(message.contains(QStringLiteral("cret"))) << message.toStdString();
}

// Plain ASCII, as utf16() needs, and with a password that the message must not repeat.
const char* const passwordFile = "[ftp]\nHost=ftp.example\nPassword=s3cret\n";

// Without a mark, UTF-16 has to be recognised from the bytes themselves. UTF-16 makes the whole
// file unreadable, so the message names the encoding; a stray windows-1252 byte spoils one value,
// so it names that key. In the literals, \xC1 and \xE3 end where they should only because "v" and
// "o" are not hexadecimal digits.
INSTANTIATE_TEST_SUITE_P(
    , Encoding,
    ::testing::Values(
        EncodingCase{"Utf16LittleEndianWithMark", utf16(passwordFile, false, true), "está em UTF-16"},
        EncodingCase{"Utf16BigEndianWithMark", utf16(passwordFile, true, true), "está em UTF-16"},
        EncodingCase{"Utf16WithoutMark", utf16(passwordFile, false, false), "está em UTF-16"},
        // "Ávila" saved in windows-1252: the byte 0xC1 is no UTF-8.
        EncodingCase{"Windows1252Password", "[conexao]\nPassword=\"s3cret \xC1vila\"\n",
                     "Password em [conexao]"},
        EncodingCase{"Windows1252ContactLine", "[site]\nContactLine=S\xE3o Paulo\n", "ContactLine em [site]"}),
    [](const ::testing::TestParamInfo<EncodingCase>& instance) { return std::string(instance.param.name); });

#ifdef Q_OS_UNIX
// A FIFO would block start-up until something wrote to it; a folder is no file either.
TEST_F(SettingsFile, OnlyARegularFileIsRead)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    // This must succeed before going on: a name that does not exist reads as a missing file, which
    // is no failure. The C call needs the path in the file system's own encoding, hence
    // encodeName.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkdir(folder));

    for (const QString& path : {fifo, folder}) {
        // The whole message is compared, so any change to its wording must be made here too.
        EXPECT_EQ(failureOf(path), QStringLiteral("O arquivo de configurações \"%1\" não é um arquivo comum").arg(path));
    }
}

// A link to the file is how many keep their configuration; it is read through.
TEST_F(SettingsFile, LinkToARegularFileIsRead)
{
    // There is no password in the file, so the permission rule plays no part in this test.
    const QString target = write("[ftp]\nHost=ftp.example\n");
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(SettingsSource(link).read().ftpHost, QStringLiteral("ftp.example"));
}
#endif

// A password as written in the file and as the program must read it back.
struct QuotingCase {
    const char* name;
    // The raw text after "Password=", with its quotes and escapes.
    const char* written;
    const char* password;
};

void PrintTo(const QuotingCase& row, std::ostream* out)
{
    *out << row.name;
}

class PasswordQuoting : public SettingsFile, public ::testing::WithParamInterface<QuotingCase> {};

TEST_P(PasswordQuoting, ReadBackUnchanged)
{
    const QuotingCase& row = GetParam();
    // The same written form goes into both password keys, so the quoting rules are shown to hold
    // for each of them.
    const Settings settings =
        SettingsSource(write(QByteArray("[conexao]\nPassword=") + row.written + "\n[ftp]\nPassword=" + row.written
                             + '\n'))
            .read();
    EXPECT_EQ(settings.databasePassword, QString::fromUtf8(row.password));
    EXPECT_EQ(settings.ftpPassword, QString::fromUtf8(row.password));
}

// Raw string literals show the text just as it stands in the file: "a\\b" there is read as a\b,
// and \" as a plain quote. A leading @ is doubled because QSettings uses a single one to mark
// encoded values such as @ByteArray(...). The blanks in "  ab  " survive because they are inside
// the quotes.
INSTANTIATE_TEST_SUITE_P(
    , PasswordQuoting,
    ::testing::Values(QuotingCase{"Plain", R"("postgres")", "postgres"},
                      QuotingCase{"Backslash", R"("a\\b")", R"(a\b)"},
                      QuotingCase{"TrailingBackslash", R"("ab\\")", R"(ab\)"},
                      QuotingCase{"DoubleQuote", R"("a\"b")", R"(a"b)"},
                      QuotingCase{"SingleQuote", R"("a'b")", "a'b"},
                      QuotingCase{"Semicolon", R"("a;b")", "a;b"},
                      QuotingCase{"Hash", R"("#ab")", "#ab"},
                      QuotingCase{"Equals", R"("a=b")", "a=b"},
                      QuotingCase{"Comma", R"("a, b")", "a, b"},
                      QuotingCase{"BlanksAtBothEnds", R"("  ab  ")", "  ab  "},
                      QuotingCase{"LeadingAt", R"("@@ab")", "@ab"},
                      QuotingCase{"Accented", R"("ação")", "ação"},
                      QuotingCase{"Everything", R"(" a\\b\"c'd;e#f=g ")", R"( a\b"c'd;e#f=g )"}),
    [](const ::testing::TestParamInfo<QuotingCase>& instance) { return std::string(instance.param.name); });

// The first ```ini block of the README's Settings section.
QByteArray readmeExample()
{
    // The README is found from the test data folder, two levels up, so moving either one breaks
    // this path.
    QFile readme(QStringLiteral(QUORVEL_TEST_DATA_DIR "/../../README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = readme.readAll();
    // The line breaks on both sides make this match a whole heading line and not a mention in the
    // text or a longer title. The file is read without newline translation, so its lines must end
    // in a bare \n.
    const qsizetype section = text.indexOf("\n## Settings\n");
    const qsizetype open = text.indexOf("```ini\n", section);
    // A search that finds nothing gives -1. All three results are checked together below, before
    // any is used to cut the text.
    const qsizetype close = text.indexOf("\n```", open);
    if (section < 0 || open < 0 || close < 0)
        return {};
    // Seven is the length of the opening fence line with its newline, and the 1 keeps the newline
    // before the closing fence. With open at 100 and close at 150, the cut starts at 107 and takes
    // 44 bytes, up to and including byte 150.
    return text.mid(open + 7, close - open - 7 + 1);
}

TEST_F(SettingsFile, ReadmeExampleReadsAsDocumented)
{
    const QByteArray example = readmeExample();
    // The test must stop here, as an empty file would be read without failure and the checks below
    // would only report missing values.
    ASSERT_FALSE(example.isEmpty()) << "no ```ini example in the README's Settings section";
    const Settings settings = SettingsSource(write(example)).read();
    // This one password has blanks at both ends, a backslash, double and single quotes, an accent,
    // a semicolon, a hash and an equals sign, so a slip in the README's quoting shows here.
    EXPECT_EQ(settings.databasePassword, QStringLiteral(" e-SUS\\2018 \"final\" d'Ávila; #1 = ok "));
    EXPECT_EQ(settings.ftpHost, QStringLiteral("ftp.ardenzo.com.br"));
    EXPECT_EQ(settings.ftpUsername, QStringLiteral("quorvel"));
    EXPECT_EQ(settings.ftpPassword, QStringLiteral("relatorio;2018"));
    // 21 is also the default, so this holds whether the example gives the port or leaves it out.
    EXPECT_EQ(settings.ftpPort, 21);
    EXPECT_EQ(settings.siteBaseUrl, QStringLiteral("https://www.ardenzo.com.br"));
    EXPECT_EQ(settings.releaseNotesUrl, QStringLiteral("https://www.ardenzo.com.br/quorvel/notas-da-versao.html"));
    EXPECT_EQ(settings.contactLine, QStringLiteral("www.ardenzo.com.br - Telefone: (11) 4004-0000, ramal 12"));
    EXPECT_TRUE(settings.reportCodePage.isEmpty());
}

// [ftp] Tls, [ftp] CertificatePins and [site] SiteBaseUrl: each read, or refused at
// start naming its key.
struct TlsSettingCase {
    const char* name;
    // The whole text of the file, section line included.
    QByteArray lines;
    // nullopt: refused, with a message naming refusedKey.
    std::optional<FtpAccount::Tls> tls;
    // The decoded digests, not their base64 text, in the order the file gives them.
    QList<QByteArray> pins;
    // Refused rows must fill this in; for accepted rows it is not looked at.
    const char* refusedKey = "";
};

void PrintTo(const TlsSettingCase& row, std::ostream* out) { *out << row.name; }

class TlsSetting : public SettingsFile, public ::testing::WithParamInterface<TlsSettingCase> {};

TEST_P(TlsSetting, ReadOrRefused)
{
    const TlsSettingCase& row = GetParam();
    const QString path = write(row.lines);
    // This asks whether the row has a value, not which one: Tls::Off is an accepted setting too.
    if (row.tls) {
        const Settings settings = SettingsSource(path).read();
        EXPECT_EQ(settings.ftpTls, *row.tls);
        EXPECT_EQ(settings.ftpCertificatePins, row.pins);
        // The account built from the settings is what carries these two values onward, so they
        // must arrive there unchanged.
        EXPECT_EQ(settings.ftpAccount().tls, *row.tls);
        EXPECT_EQ(settings.ftpAccount().certificatePins, row.pins);
        return;
    }
    const QString message = failureOf(path);
    EXPECT_TRUE(message.contains(QString::fromLatin1(row.refusedKey))) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
}

// Two digests as the openssl pipeline of the README prints them.
const QByteArray pinA = QByteArray(32, '\x11');
// It differs from pinA, so two pins in the wrong order would be noticed.
const QByteArray pinB = QByteArray(32, '\xEE');
// Variables of one file are initialised in the order they are written, so the texts must stay
// below the pins they encode.
const QByteArray pinAText = pinA.toBase64();
const QByteArray pinBText = pinB.toBase64();
constexpr FtpAccount::Tls required = FtpAccount::Tls::Required;
constexpr FtpAccount::Tls off = FtpAccount::Tls::Off;

// Blanks and case around a Tls word are ignored, but any word other than the two known ones is
// refused instead of falling back to a default. At most two pins are taken, and a repeated one
// counts: A, B, A is refused. A pin must decode to 32 bytes, so valid base64 of 20 bytes fails.
// Plain http is allowed for loopback hosts only, compared as a whole name, so 127.0.0.1.example is
// refused. Rows with only a [site] section expect the FTP defaults.
INSTANTIATE_TEST_SUITE_P(
    , TlsSetting,
    ::testing::Values(
        TlsSettingCase{"TlsRequired", "[ftp]\nTls=required\n", required, {}},
        TlsSettingCase{"TlsOffInAnyCase", "[ftp]\nTls= OFF \n", off, {}},
        TlsSettingCase{"TlsEmptyIsRequired", "[ftp]\nTls=\n", required, {}},
        TlsSettingCase{"TlsOtherWord", "[ftp]\nTls=no\n", std::nullopt, {}, "Tls em [ftp]"},
        TlsSettingCase{"TlsOptional", "[ftp]\nTls=optional\n", std::nullopt, {}, "Tls em [ftp]"},
        TlsSettingCase{"OnePin", "[ftp]\nCertificatePins=" + pinAText + "\n", required, {pinA}},
        TlsSettingCase{"TwoPinsApartByABlank", "[ftp]\nCertificatePins=" + pinAText + " " + pinBText + "\n", required,
                       {pinA, pinB}},
        TlsSettingCase{"TwoPinsApartByACommaInQuotes",
                       "[ftp]\nCertificatePins=\"" + pinAText + ", " + pinBText + "\"\n", required, {pinA, pinB}},
        TlsSettingCase{"ThreePins", "[ftp]\nCertificatePins=\"" + pinAText + " " + pinBText + " " + pinAText + "\"\n",
                       std::nullopt, {}, "CertificatePins em [ftp]"},
        TlsSettingCase{"PinThatIsNoBase64", "[ftp]\nCertificatePins=not*base64*at*all*but*44*characters*long*x=\n",
                       std::nullopt, {}, "CertificatePins em [ftp]"},
        TlsSettingCase{"PinOfAnotherLength", "[ftp]\nCertificatePins=" + QByteArray(20, '\x11').toBase64() + "\n",
                       std::nullopt, {}, "CertificatePins em [ftp]"},
        TlsSettingCase{"HttpsSite", "[site]\nSiteBaseUrl=https://relatorios.example\n", required, {}},
        TlsSettingCase{"HttpSiteOnLoopback", "[site]\nSiteBaseUrl=http://127.0.0.1:8080\n", required, {}},
        TlsSettingCase{"HttpSiteOnLocalhost", "[site]\nSiteBaseUrl=http://localhost:8080\n", required, {}},
        TlsSettingCase{"HttpSiteElsewhere", "[site]\nSiteBaseUrl=http://relatorios.example\n", std::nullopt, {},
                       "SiteBaseUrl em [site]"},
        TlsSettingCase{"HttpSiteNamedLikeLoopback", "[site]\nSiteBaseUrl=http://127.0.0.1.example\n", std::nullopt,
                       {}, "SiteBaseUrl em [site]"},
        TlsSettingCase{"SiteWithoutScheme", "[site]\nSiteBaseUrl=relatorios.example\n", std::nullopt, {},
                       "SiteBaseUrl em [site]"}));

} // namespace
