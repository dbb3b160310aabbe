#pragma once

#include "report/publish/FtpAccount.h"
#include "support/TestCertificates.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

#include <memory>

// The production FTP drop box under test: Debian's vsftpd started as root with the
// shipped deploy/vsftpd.conf and its PAM service deploy/vsftpd.pam, on free loopback
// ports. Only these options are overridden, each because a test cannot use the
// installed value:
// - listen_address, listen_port: 127.0.0.1 and a free port;
// - pasv_min_port, pasv_max_port: one free port;
// - local_root, secure_chroot_dir, vsftpd_log_file: folders and a log in a
//   temporary folder, so nothing is written outside it;
// - guest_username: "daemon", a system user present on every Debian machine whose
//   home exists (vsftpd changes into it before the jail), in place of quorvel-ftp;
// - pam_service_name: a PAM service of this run, /etc/pam.d/quorvel-test-<random>,
//   the shipped one pointed at a password file in the temporary folder;
// - rsa_cert_file, rsa_private_key_file: the tests' localhost certificate
//   (TestCertificates), which the account pins. TLS stays required as shipped.
// vsftpd runs under the file size limit of the shipped systemd drop-in
// (deploy/vsftpd.service.d/quorvel.conf, LimitFSIZE=).
// The PAM service file is the one thing written outside the temporary folder; it is
// removed again when the server is destroyed. The report folder ROOT/httpdocs/quorvel
// belongs to "daemon" and, set-group-ID, to the group "nogroup": a report server run
// as "nobody" reads the uploads through that group alone.
class VsftpdTestServer {
public:
    // Raises std::runtime_error, saying why, when the server cannot be started (not
    // root, vsftpd or pam_pwdfile missing, vsftpd refusing its configuration).
    explicit VsftpdTestServer(QString password = QStringLiteral("drop-box;2018"));
    ~VsftpdTestServer();
    VsftpdTestServer(const VsftpdTestServer&) = delete;
    VsftpdTestServer& operator=(const VsftpdTestServer&) = delete;

    // Host, port, user name and password of the upload account, TLS required and the
    // server's certificate pinned.
    FtpAccount account() const;
    // The certificate and key the server presents.
    static const TestCertificates::Identity& certificate();
    // The jail: what the report server takes as its root folder.
    QString root() const;
    // ROOT/httpdocs/quorvel, where uploads land.
    QString reportFolder() const;
    // Everything vsftpd wrote so far: its log file, when it keeps one, and its output.
    QByteArray log();
    // The file size limit vsftpd runs under, in bytes.
    static qint64 fileSizeLimit();

    // The report server's account in these tests: "nobody", whose group "nogroup"
    // owns the report folder.
    static constexpr uid_t reportServerUser = 65534;
    static constexpr gid_t reportServerGroup = 65534;

private:
    // Writes the PAM service file on construction and removes it on destruction, so
    // a constructor that fails later still leaves nothing behind.
    class PamService {
    public:
        PamService(const QString& name, const QByteArray& text);
        ~PamService();
        PamService(const PamService&) = delete;
        PamService& operator=(const PamService&) = delete;

    private:
        QString path_;
    };

    void prepareFolders() const;
    void start(const QString& pamService);

    QTemporaryDir dir_;
    std::unique_ptr<PamService> pam_;
    QString password_;
    QProcess process_;
    QByteArray output_;
    quint16 port_ = 0;
};
