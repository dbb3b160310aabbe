/*
 * Decodes bytes in a named PostgreSQL encoding into QString. The constructor looks the name up in
 * the table and settles on one of three routes: the built-in ISO-8859-16 table, Qt's own decoder,
 * or the system's code page where Qt has no converter. A name that no route can serve throws
 * there, so decode() merely follows the route already chosen. trimControls() stands apart and
 * works on text that is already decoded.
 */
#include "db/ClientEncoding.h"

#include "common/Failure.h"
#include "common/SystemCodePage.h"

#include <QStringDecoder>

#include <utility>

namespace {

// ISO-8859-16 is missing from the converters Qt is built with here; where it differs
// from Latin-1 it is this short table.
constexpr char16_t latin10Upper[96] = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};
// Marks the table route: codec_ is compared with it by content, so this codec needs neither a
// valid decoder_ nor a code page.
constexpr const char* latin10 = "ISO-8859-16";

QString decodeLatin10(const char* bytes, qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Byte 0xA4 takes entry 4, U+20AC. The unsigned cast matters where char is signed: 0xA4
        // would be negative there, pass the "< 0xA0" test and come out as U+FFA4.
        text[i] = QChar(b < 0xA0 ? char16_t(b) : latin10Upper[b - 0xA0]);
    }
    return text;
}

struct Mapping {
    const char* pg;
    const char* codec;
    // The Windows code page, for Qt builds without ICU (Windows), which know no
    // converters but UTF-8 and Latin-1; 0 where Windows has none.
    unsigned windowsCodePage;
};

// Every server encoding PostgreSQL offers, and the client-only ones a client may be
// set to. SQL_ASCII means "bytes as stored": they pass through as Latin-1.
constexpr Mapping mappings[] = {
    {"UTF8", "UTF-8", 65001},            {"SQL_ASCII", "ISO-8859-1", 28591}, {"LATIN1", "ISO-8859-1", 28591},
    {"LATIN2", "ISO-8859-2", 28592},     {"LATIN3", "ISO-8859-3", 28593},    {"LATIN4", "ISO-8859-4", 28594},
    {"LATIN5", "ISO-8859-9", 28599},     {"LATIN6", "ISO-8859-10", 0},       {"LATIN7", "ISO-8859-13", 28603},
    {"LATIN8", "ISO-8859-14", 0},        {"LATIN9", "ISO-8859-15", 28605},   {"LATIN10", latin10, 0},
    {"ISO_8859_5", "ISO-8859-5", 28595}, {"ISO_8859_6", "ISO-8859-6", 28596}, {"ISO_8859_7", "ISO-8859-7", 28597},
    {"ISO_8859_8", "ISO-8859-8", 28598}, {"WIN1250", "windows-1250", 1250}, {"WIN1251", "windows-1251", 1251},
    {"WIN1252", "windows-1252", 1252},   {"WIN1253", "windows-1253", 1253}, {"WIN1254", "windows-1254", 1254},
    {"WIN1255", "windows-1255", 1255},   {"WIN1256", "windows-1256", 1256}, {"WIN1257", "windows-1257", 1257},
    {"WIN1258", "windows-1258", 1258},   {"WIN866", "IBM866", 866},         {"WIN874", "windows-874", 874},
    {"KOI8R", "KOI8-R", 20866},          {"KOI8U", "KOI8-U", 21866},        {"EUC_JP", "EUC-JP", 20932},
    {"EUC_CN", "GB2312", 936},           {"EUC_KR", "EUC-KR", 51949},
    // JIS X 0213 additions become replacement characters.
    {"EUC_JIS_2004", "EUC-JP", 20932},
    {"EUC_TW", "x-euc-tw", 0},           {"SJIS", "Shift_JIS", 932},        {"SHIFT_JIS_2004", "Shift_JIS", 932},
    {"BIG5", "Big5", 950},               {"GBK", "GBK", 936},               {"GB18030", "GB18030", 54936},
    {"UHC", "windows-949", 949},
};

// The match is exact and case-sensitive: "UTF8" is found, "utf8" is not. The result points into
// the static table, so it stays valid and nobody frees it.
const Mapping* mappingFor(const QByteArray& pgName)
{
    for (const Mapping& m : mappings)
        if (pgName == m.pg)
            return &m;
    return nullptr;
}

} // namespace

QByteArray ClientEncoding::codecFor(const QByteArray& pgName)
{
    // An unknown name gives an empty array, which the constructor takes as unsupported.
    const Mapping* mapping = mappingFor(pgName);
    return mapping ? QByteArray(mapping->codec) : QByteArray();
}

// Members are initialized in the order the class declares them, and decoder_ reads codec_, so
// codec_ has to be declared before it.
ClientEncoding::ClientEncoding(const QByteArray& pgName)
    : pgName_(pgName), codec_(codecFor(pgName)), decoder_(codec_.isEmpty() ? "" : codec_.constData())
{
    // The system is asked only when Qt has no converter. "WIN1252" then yields 1252 if the system
    // converts it, while "LATIN6" carries 0 and stays at 0.
    if (const Mapping* mapping = mappingFor(pgName); mapping && !decoder_.isValid() && codec_ != latin10)
        systemCodePage_ = SystemCodePage::usable(mapping->windowsCodePage);
    // The empty check catches names outside the table; the rest catches known ones without a
    // route, such as "LATIN6" when Qt lacks ISO-8859-10.
    if (codec_.isEmpty() || (codec_ != latin10 && !decoder_.isValid() && systemCodePage_ == 0))
        throw Failure(QStringLiteral("Unsupported client encoding %1").arg(QString::fromLatin1(pgName)));
}

QString ClientEncoding::decode(const char* bytes, qsizetype length) const
{
    if (codec_ == latin10)
        return decodeLatin10(bytes, length);
    if (systemCodePage_ != 0)
        return SystemCodePage::decode(systemCodePage_, bytes, length);
    // Each call decodes a complete value, so a character cut off at the end of the previous one
    // must not carry over into this one. The decoder changes although the method is const, so
    // calls on one object must not overlap.
    decoder_.resetState();
    return decoder_.decode(QByteArrayView(bytes, length));
}

QString trimControls(const QString& text)
{
    // Everything up to U+0020 is cut, tabs, line breaks and NUL included, but U+00A0 stays. In a
    // text of blanks alone begin reaches end, the second loop doesn't run and the result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}
