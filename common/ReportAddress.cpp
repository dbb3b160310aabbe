#include "common/ReportAddress.h"

#include <QUrl>

QString ReportAddress::pageAddress(QStringView siteBaseUrl, QStringView name)
{
    QString address = siteBaseUrl.toString();
    address.append(pagePath).append(u'?').append(nameKey).append(u'=').append(name);
    return address;
}

namespace {

// path (absolute) taken relative to the root, where the page is, with the name and
// the narrowing keys, in the order of ReportAddress's keys.
QString relativeAddress(QStringView path, QStringView name, const ReportAddress::Narrowing& narrowing)
{
    QString address = path.sliced(1).toString();
    address.append(u'?').append(ReportAddress::nameKey).append(u'=').append(name);
    const auto append = [&address](QStringView key, const std::optional<QString>& value) {
        if (value)
            address.append(u'&').append(key).append(u'=').append(QString::fromLatin1(QUrl::toPercentEncoding(*value)));
    };
    append(ReportAddress::teamKey, narrowing.team);
    append(ReportAddress::professionalKey, narrowing.professional);
    append(ReportAddress::unitKey, narrowing.unit);
    append(ReportAddress::categoryKey, narrowing.category);
    if (narrowing.months)
        append(ReportAddress::monthsKey, QString::number(*narrowing.months));
    return address;
}

} // namespace

QString ReportAddress::spreadsheetAddressFromPage(QStringView name, const std::optional<QString>& team,
                                                  const std::optional<QString>& professional)
{
    return relativeAddress(spreadsheetPath, name, Narrowing{team, professional, {}, {}, {}});
}

QString ReportAddress::spreadsheetAddressFromPage(QStringView name, const Narrowing& narrowing)
{
    return relativeAddress(spreadsheetPath, name, narrowing);
}

QString ReportAddress::pageAddressFromPage(QStringView name, const std::optional<QString>& team,
                                           const std::optional<QString>& professional)
{
    return relativeAddress(pagePath, name, Narrowing{team, professional, {}, {}, {}});
}

QString ReportAddress::pageAddressFromPage(QStringView name, const Narrowing& narrowing)
{
    return relativeAddress(pagePath, name, narrowing);
}

bool ReportAddress::isReportName(QStringView text)
{
    constexpr QStringView shape = u"xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (shape[i] == u'-') {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

bool ReportAddress::isIssuedName(QStringView text)
{
    return isReportName(text) && text.toString().toUpper() == text;
}

QString ReportAddress::summaryName(QStringView reportName)
{
    return reportName.toString().append(summarySuffix);
}

bool ReportAddress::isIssuedSummaryName(QStringView text)
{
    const QStringView suffix(summarySuffix);
    return text.endsWith(suffix) && isIssuedName(text.chopped(suffix.size()));
}
