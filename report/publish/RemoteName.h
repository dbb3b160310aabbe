#pragma once

#include <QUuid>

#include <functional>

class QString;

// Makes the name a report file gets on the report server: a fresh random UUID in the
// shape ReportAddress::isIssuedName checks (upper case, 8-4-4-4-12, no braces).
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
