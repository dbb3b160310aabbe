#pragma once

#include "report/Publisher.h"
#include "report/RemoteName.h"

#include <QString>

class Browser;
class FtpClient;

// Publishes a report file on the report server: a fresh remote name, the FTP upload
// into the viewer's directory, then the report viewer opened in the browser.
class FtpPublisher : public Publisher {
public:
    FtpPublisher(FtpClient& ftp, Browser& browser, QString siteBaseUrl,
                 RemoteName remoteName = RemoteName());

    // Raises Failure on the first thing that goes wrong; the connection is closed by
    // then and the browser is not asked. The file is opened after "CWD" and before
    // "PASV", as ReportFile::openForReading allows it. On success the upload is
    // complete (the client said "QUIT") before the viewer address goes to the browser.
    void publish(const ReportFile& file) override;

private:
    FtpClient& ftp_;
    Browser& browser_;
    QString siteBaseUrl_;
    RemoteName remoteName_;
};
