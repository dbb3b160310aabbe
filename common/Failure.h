#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>

// The one general error of the program: a message text for the user, optionally
// wrapping the failure that caused it.
class Failure : public std::exception {
public:
    explicit Failure(QString message, std::shared_ptr<const Failure> inner = nullptr);

    const QString& message() const noexcept { return message_; }
    const std::shared_ptr<const Failure>& inner() const noexcept { return inner_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    std::shared_ptr<const Failure> inner_;
    QByteArray utf8_;
};

// The silent kind: ends a handler without anything shown.
class Abort : public Failure {
public:
    Abort();
};
