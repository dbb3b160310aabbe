#include "common/ReportAddress.h"

QString ReportAddress::pageAddress(QStringView siteBaseUrl, QStringView name)
{
    QString address = siteBaseUrl.toString();
    address.append(pagePath).append(u'?').append(nameKey).append(u'=').append(name);
    return address;
}

QString ReportAddress::spreadsheetAddressFromPage(QStringView name)
{
    // The page is at pagePath, so the spreadsheet's path is taken relative to the root.
    QString address = QStringView(spreadsheetPath).sliced(1).toString();
    address.append(u'?').append(nameKey).append(u'=').append(name);
    return address;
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
