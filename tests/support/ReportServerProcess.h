#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>

// The real quorvel-server program on a free loopback port, serving a root folder:
// a temporary one with an empty httpdocs/quorvel/ unless one is given. Stopped when
// destroyed.
class ReportServerProcess {
public:
    // A system account for the server to run as (the caller must be root).
    struct Account {
        uid_t user;
        gid_t group;
    };

    // Raises std::runtime_error when the server does not come up. With an account,
    // the server runs as that user with that group only; with a descriptor limit, it
    // may hold at most that many files open (soft and hard limit).
    explicit ReportServerProcess(const QString& root = QString(), std::optional<Account> account = std::nullopt,
                                 std::optional<rlim_t> descriptorLimit = std::nullopt);
    ~ReportServerProcess();
    ReportServerProcess(const ReportServerProcess&) = delete;
    ReportServerProcess& operator=(const ReportServerProcess&) = delete;

    static QString program();

    quint16 port() const noexcept { return port_; }
    qint64 processId() const { return process_.processId(); }
    // "http://127.0.0.1:PORT", without a trailing slash.
    QString baseAddress() const;
    // ROOT/httpdocs/quorvel/
    QString reportsFolder() const;
    // Stores a report file under name in the reports' folder, as a finished upload:
    // last written to a minute ago.
    void store(const QString& name, const QByteArray& bytes) const;

    // What the server wrote on its standard error so far.
    QByteArray errors();

    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    // Runs the program with args to its end (help, version, refusals); raises
    // std::runtime_error when it does not end within a time limit.
    static Run run(const QStringList& args);

private:
    QTemporaryDir temporaryRoot_;
    QString root_;
    QProcess process_;
    quint16 port_ = 0;
};
