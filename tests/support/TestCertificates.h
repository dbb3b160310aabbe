#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

// Certificates made for this test program's run by tests/support/make_certificates.py
// (Debian's python3-cryptography), once, in a temporary folder that lasts as long as
// the program, or read from the folder QUORVEL_TEST_CERTIFICATES names (where the
// script made them for the Windows tests under Wine): an authority the tests trust in
// place of the system's store, and server certificates it signed or that signed
// themselves.
class TestCertificates {
public:
    enum class Kind {
        Localhost,  // localhost and 127.0.0.1, by the authority, valid now (ECDSA)
        Expired,    // the same, valid for a day two years ago
        Elsewhere,  // elsewhere.invalid only
        SelfSigned, // localhost and 127.0.0.1, signed by itself
        Rsa,        // as Localhost, with an RSA key
    };

    struct Identity {
        QSslCertificate certificate;
        QSslKey key;
        QString certificateFile; // PEM
        QString keyFile;         // PEM, unencrypted
    };

    // Raises std::runtime_error when they cannot be made.
    static const TestCertificates& shared();

    const QSslCertificate& authority() const { return authority_.certificate; }
    const QString& authorityFile() const { return authority_.certificateFile; }
    const Identity& identity(Kind kind) const;

private:
    TestCertificates();
    Identity load(const QString& label) const;

    QTemporaryDir folder_;
    QString path_;
    Identity authority_;
    Identity localhost_;
    Identity expired_;
    Identity elsewhere_;
    Identity selfSigned_;
    Identity rsa_;
};
