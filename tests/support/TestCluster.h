#pragma once

#include "db/ConnectionSettings.h"

#include <QString>

// The throwaway PostgreSQL cluster that scripts/test.sh starts. Its whereabouts come
// from the environment; a live test without them fails rather than passing unseen.
struct TestCluster {
    QString host;
    int port = 0;
    QString superuser;
    QString password;
    QString utf8Database;   // UTF8, the cluster default
    QString latin1Database; // LATIN1, C locale

    // Raises std::runtime_error naming the missing variable.
    static const TestCluster& get();

    // The connection's settings for database in this cluster, as the superuser.
    ConnectionSettings settingsFor(const QString& database) const;
};
