#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// The real quorvel-server program on a free loopback port, serving a root folder:
// a temporary one with an empty httpdocs/quorvel/ unless one is given. Stopped when
// destroyed.
class ReportServerProcess {
public:
    // Raises std::runtime_error when the server does not come up.
    explicit ReportServerProcess(const QString& root = QString());
    ~ReportServerProcess();
    ReportServerProcess(const ReportServerProcess&) = delete;
    ReportServerProcess& operator=(const ReportServerProcess&) = delete;

    static QString program();

    quint16 port() const noexcept { return port_; }
    // "http://127.0.0.1:PORT", without a trailing slash.
    QString baseAddress() const;
    // ROOT/httpdocs/quorvel/
    QString reportsFolder() const;
    // Stores a report file under name in the reports' folder.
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
