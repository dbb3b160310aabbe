#pragma once

#include "db/ClientLibrary.h"
#include "db/PgApi.h"

#include "support/FailureOf.h"

#include <QString>

// The failure message of loading the client library from `location`, or "<loaded>"
// when it loads.
inline QString loadFailure(const QString& location)
{
    return failureOf([&] { ClientLibrary::load(location); }).value_or(QStringLiteral("<loaded>"));
}

// The message of a library that exists but is refused.
inline QString foundButNotLoaded(const QString& location)
{
    return QStringLiteral("Client-Library %1 found but could not be loaded. "
                          "Check compile-target and library compatibility!")
        .arg(location);
}
