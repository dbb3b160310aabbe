#include "support/TestCluster.h"

#include <stdexcept>

namespace {

QString required(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) +
                                 " is not set: run the live tests through scripts/test.sh");
    return value;
}

} // namespace

const TestCluster& TestCluster::get()
{
    static const TestCluster cluster = [] {
        TestCluster c;
        c.host = required("QUORVEL_TEST_PGHOST");
        c.port = required("QUORVEL_TEST_PGPORT").toInt();
        c.superuser = required("QUORVEL_TEST_PGUSER");
        c.password = required("QUORVEL_TEST_PGPASSWORD");
        c.utf8Database = required("QUORVEL_TEST_PGDATABASE");
        c.latin1Database = required("QUORVEL_TEST_PGDATABASE_LATIN1");
        return c;
    }();
    return cluster;
}

ConnectionSettings TestCluster::settingsFor(const QString& database) const
{
    ConnectionSettings settings;
    settings.HostName = host;
    settings.Port = port;
    settings.User = superuser;
    settings.Password = password;
    settings.Database = database;
    return settings;
}
