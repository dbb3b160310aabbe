#include "report/FtpPublisher.h"

#include "common/Browser.h"
#include "report/FtpClient.h"

#include <utility>

namespace {

const QString remoteDirectory = QStringLiteral("/httpdocs/quorvel/");
const QString viewerPath = QStringLiteral("/quorvel?f=");

} // namespace

FtpPublisher::FtpPublisher(FtpClient& ftp, Browser& browser, QString siteBaseUrl,
                           RemoteName remoteName)
    : ftp_(ftp), browser_(browser), siteBaseUrl_(std::move(siteBaseUrl)),
      remoteName_(std::move(remoteName))
{
}

void FtpPublisher::publish(const QString& localFileName)
{
    const QString name = remoteName_.create();

    ftp_.connectToServer();
    try {
        ftp_.changeDirectory(remoteDirectory);
        ftp_.upload(localFileName, name);
    } catch (...) {
        // Leave the server in order so that the next report connects as usual.
        ftp_.disconnectFromServer();
        throw;
    }
    ftp_.disconnectFromServer();

    browser_.open(siteBaseUrl_ + viewerPath + name);
}
