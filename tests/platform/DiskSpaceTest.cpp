/*
 * Reads the disk figures of a real temporary folder, then swaps in a query set for tests. The swap
 * stays in force for later calls until a null query brings the real reading back.
 */
#include "platform/DiskSpace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DiskSpace, ReadsTheFileSystemOfAPath)
{
    QTemporaryDir dir;
    DiskSpaceFigures figures;
    ASSERT_TRUE(DiskSpace::Query(dir.path(), &figures));
    EXPECT_GT(figures.totalBytes, 0u);
    EXPECT_LE(figures.freeBytes, figures.totalBytes);
    EXPECT_LE(figures.availableBytes, figures.freeBytes);
    EXPECT_FALSE(DiskSpace::Query(dir.path() + "/missing/deeper", &figures));
    EXPECT_FALSE(DiskSpace::Query(QString(), &figures));
}

TEST(DiskSpace, TestsCanReplaceTheSource)
{
    DiskSpace::SetQueryForTests([](const QString &path, DiskSpaceFigures *figures) {
        if (path != "/fake")
            return false;
        figures->totalBytes = 42;
        return true;
    });
    DiskSpaceFigures figures;
    EXPECT_TRUE(DiskSpace::Query("/fake", &figures));
    EXPECT_EQ(figures.totalBytes, 42u);
    // Left in place, the lambda would go on answering after this test ends.
    DiskSpace::SetQueryForTests(nullptr);
    EXPECT_TRUE(DiskSpace::Query("/", &figures));
    EXPECT_NE(figures.totalBytes, 42u);
}

} // namespace
