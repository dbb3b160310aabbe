#include "report/FtpPublisher.h"

#include "report/Browser.h"
#include "report/FtpClient.h"
#include "report/ReportFile.h"

#include "common/ReportAddress.h"

#include <QFile>

#include <memory>
#include <utility>

FtpPublisher::FtpPublisher(FtpClient& ftp, Browser& browser, QString siteBaseUrl,
                           RemoteName remoteName)
    : ftp_(ftp), browser_(browser), siteBaseUrl_(std::move(siteBaseUrl)),
      remoteName_(std::move(remoteName))
{
}

void FtpPublisher::publish(const ReportFile& file)
{
    const QString name = remoteName_.create();

    ftp_.connectToServer();
    try {
        ftp_.changeDirectory(u'/' + QString::fromUtf16(ReportAddress::uploadFolder) + u'/');
        const std::unique_ptr<QFile> local = file.openForReading();
        ftp_.upload(*local, name);
    } catch (...) {
        // Leave the server in order so that the next report connects as usual.
        ftp_.disconnectFromServer();
        throw;
    }
    ftp_.disconnectFromServer();

    browser_.open(ReportAddress::pageAddress(siteBaseUrl_, name));
}
