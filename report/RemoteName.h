#pragma once

#include <QUuid>

#include <functional>

class QString;

// Makes the name a report file gets on the report server: a fresh random UUID as
// 36 upper-case characters, groups of 8, 4, 4, 4 and 12 hexadecimal digits joined by
// "-", without braces.
class RemoteName {
public:
    // Supplies a new UUID; a null UUID means the creation failed.
    using UuidSource = std::function<QUuid()>;

    // Uses the operating system's random UUID generator.
    RemoteName();
    explicit RemoteName(UuidSource source);

    // Returns a new remote name. Raises Failure when no UUID could be created, so that
    // nothing is uploaded under a name the viewer cannot find.
    QString create() const;

private:
    UuidSource source_;
};
