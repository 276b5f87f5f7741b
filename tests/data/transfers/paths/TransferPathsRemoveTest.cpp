// Deleting a file inside a folder: only a plain name directly below it, the
// folder given with or without its trailing "/", compared by whole path
// components on real files.

#include "data/transfers/paths/TransferPaths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs a table of folder and path pairs against real files in a temporary directory, checking for
// each pair the returned verdict, the fate of the named path and the number of files left.
TEST(TransferPathsRemove, OnlyAFileDirectlyInsideTheFolderGoes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString r = root.path();
    const struct
    {
        const char *label;
        QString folder;
        QString path;
        // Expected return value; it also decides whether the path is gone afterwards and how many
        // files remain.
        bool removed;
    } rows[] = {
        {"inside, folder with \"/\"", r + "/pics/", r + "/pics/a.jpg", true},
        {"inside, folder without \"/\"", r + "/pics", r + "/pics/a.jpg", true},
        {"a sibling file that shares the folder's name as prefix", r + "/pics", r + "/picsx.jpg", false},
        {"a file of a sibling folder", r + "/pics", r + "/pics2/a.jpg", false},
        {"a file of a sibling folder, \"/\" given", r + "/pics/", r + "/pics2/a.jpg", false},
        {"below a subfolder", r + "/pics", r + "/pics/sub/a.jpg", false},
        {"up and back", r + "/pics", r + "/pics/../pics2/a.jpg", false},
        {"the folder itself", r + "/pics", r + "/pics/", false},
        {"no folder", QString(), r + "/pics/a.jpg", false},
    };
    for (const auto &row : rows) {
        // All four files are written again for each row, since a row that removes a.jpg would
        // otherwise leave the next one short.
        for (const QString &file : {r + "/pics/a.jpg", r + "/picsx.jpg", r + "/pics2/a.jpg", r + "/pics/sub/a.jpg"})
            WriteBytes(file, "x");
        EXPECT_EQ(TransferPaths::RemoveFileInside(row.folder, row.path), row.removed) << row.label;
        // Refused rows need a path that exists: "/pics/" is the directory itself, and
        // "/pics/../pics2/a.jpg" resolves to the sibling's file.
        EXPECT_EQ(QFileInfo::exists(row.path), !row.removed) << row.label;
        // Nothing else went.
        int present = 0;
        for (const QString &file : {r + "/pics/a.jpg", r + "/picsx.jpg", r + "/pics2/a.jpg", r + "/pics/sub/a.jpg"})
            present += QFileInfo::exists(file) ? 1 : 0;
        // Four files less the one removed leaves 3; a refusal leaves 4.
        EXPECT_EQ(present, row.removed ? 3 : 4) << row.label;
    }
}
