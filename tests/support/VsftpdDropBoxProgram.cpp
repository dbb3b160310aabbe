// The production drop box (VsftpdTestServer: the real vsftpd with the shipped
// configuration, TLS and session reuse required) for the test scripts that upload to it
// from outside the test programs: the Windows program's end-to-end test under Wine.
//
// Usage: vsftpd_drop_box   (as root; the account's password in QUORVEL_TEST_FTP_PASSWORD)
// Prints one line once vsftpd greets: PORT USER PIN FOLDER, PIN being the base64 digest
// of the server's key for CertificatePins and FOLDER where uploads land. Runs until it
// gets SIGTERM or SIGINT, then stops vsftpd and removes what it set up.
#include "report/publish/FtpTls.h"
#include "support/VsftpdTestServer.h"

#include <QCoreApplication>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <exception>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

// How often the signal flag is looked at.
constexpr unsigned long pollMs = 100;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    try {
        const QString password = qEnvironmentVariable("QUORVEL_TEST_FTP_PASSWORD");
        if (password.isEmpty()) {
            std::fprintf(stderr, "vsftpd_drop_box: QUORVEL_TEST_FTP_PASSWORD is not set\n");
            return 2;
        }
        const VsftpdTestServer server(password);
        const FtpAccount account = server.account();
        std::printf("%u %s %s %s\n", unsigned(account.port), qPrintable(account.user),
                    account.certificatePins.value(0).toBase64().constData(), qPrintable(server.reportFolder()));
        std::fflush(stdout);
        while (stopRequested == 0)
            QThread::msleep(pollMs);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vsftpd_drop_box: %s\n", error.what());
        return 1;
    }
}
