#include "report/publish/FtpPublisher.h"

#include "report/publish/Browser.h"
#include "report/publish/FtpClient.h"
#include "report/file/ReportFile.h"

#include "common/Failure.h"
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

std::optional<QString> FtpPublisher::publish(const ReportFile& report, const ReportFile* summary)
{
    const QString name = remoteName_.create();
    const QString folder = u'/' + QString::fromUtf16(ReportAddress::uploadFolder) + u'/';
    std::optional<QString> summaryFailure;

    ftp_.connectToServer();
    try {
        ftp_.changeDirectory(folder);
        if (summary) {
            try {
                const std::unique_ptr<QFile> local = summary->openForReading();
                ftp_.upload(*local, ReportAddress::summaryName(name));
            } catch (const Failure& failure) {
                summaryFailure = failure.message();
            }
            if (summaryFailure && !ftp_.isInStep()) {
                // The next reply might be the summary's: the report goes in a session
                // of its own.
                ftp_.disconnectFromServer();
                ftp_.connectToServer();
                ftp_.changeDirectory(folder);
            }
        }
        const std::unique_ptr<QFile> local = report.openForReading();
        ftp_.upload(*local, name);
    } catch (...) {
        // Leave the server in order so that the next report connects as usual.
        ftp_.disconnectFromServer();
        throw;
    }
    ftp_.disconnectFromServer();

    browser_.open(ReportAddress::pageAddress(siteBaseUrl_, name));
    return summaryFailure;
}
