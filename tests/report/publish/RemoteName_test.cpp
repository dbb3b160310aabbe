#include "common/Failure.h"
#include "common/ReportAddress.h"
#include "report/publish/RemoteName.h"

#include "support/FailureOf.h"

#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

namespace {


TEST(RemoteNameTest, SystemNamesAreWellFormedVersion4AndFresh)
{
    const RemoteName remoteName;
    const QString first = remoteName.create();
    const QString second = remoteName.create();

    for (const QString& name : {first, second}) {
        EXPECT_EQ(name.size(), 36) << name.toStdString();
        EXPECT_TRUE(ReportAddress::isIssuedName(name)) << name.toStdString();
        EXPECT_EQ(name[14], u'4') << name.toStdString();
    }
    EXPECT_NE(first, second);
}

TEST(RemoteNameTest, KeepsEveryGroupZeroFilledInUpperCase)
{
    const RemoteName remoteName(
        [] { return QUuid(QStringLiteral("{00000a0b-000c-4d0e-8f00-00000000abcd}")); });
    EXPECT_EQ(remoteName.create(), QStringLiteral("00000A0B-000C-4D0E-8F00-00000000ABCD"));
}

TEST(RemoteNameTest, FailedCreationRaisesInsteadOfAnEmptyName)
{
    const RemoteName remoteName([] { return QUuid(); });
    EXPECT_EQ(failureOf([&] { remoteName.create(); }), QStringLiteral("Could not create the report's remote name"));
}

} // namespace
