#pragma once

#include "report/publish/Publisher.h"
#include "report/publish/RemoteName.h"

#include <QString>

class Browser;
class FtpClient;

// Publishes a report file on the report server: a fresh remote name, the FTP upload
// into the viewer's directory (the summary first, under the report's name with the
// summary's suffix, so that when the report is there its summary is complete), then
// the report viewer opened in the browser.
class FtpPublisher : public Publisher {
public:
    FtpPublisher(FtpClient& ftp, Browser& browser, QString siteBaseUrl,
                 RemoteName remoteName = RemoteName());

    // Raises Failure on the first thing that goes wrong with the report; the
    // connection is closed by then and the browser is not asked. Each file is opened
    // after "CWD" and before its "PASV", as ReportFile::openForReading allows it. A
    // failed summary is reported in the return value; when its failure left replies
    // out of step, the report is sent in a new session. On success the upload is
    // complete (the client said "QUIT") before the viewer address goes to the browser.
    using Publisher::publish;
    std::optional<QString> publish(const ReportFile& report, const ReportFile* summary) override;

private:
    FtpClient& ftp_;
    Browser& browser_;
    QString siteBaseUrl_;
    RemoteName remoteName_;
};
