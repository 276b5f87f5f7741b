// The private copy a 3ds Max upload is packed from: where the model and its
// textures land, what an earlier upload left behind, and that the user's own
// folder is the same before and after.
#include "legacy/upload/max/MaxModelStaging.h"
#include "support/DataDirTest.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class MaxModelStagingTest : public DataDirTest
{
protected:
    // Ends in a slash because the tests append folder names to it directly.
    QString Root() const { return home.path() + "/data/Temp_Locals/"; }
};

// Each row stages one model with its texture list and compares the resulting folder, the rewritten
// map and the user's folder. An empty texture entry is skipped and a repeated one lands once.
TEST_F(MaxModelStagingTest, LocalFilesLandBelowTheModelsStagingFolder)
{
    const QString user = home.path() + "/models/chair";
    const struct
    {
        const char *name;
        QString model;
        QStringList textures;
        // Relative to Root(); it lies in the very folder the row stages into, so its absence from
        // `expected` shows that the folder was emptied first.
        QString staleFile;       // left in the staging folder by an earlier upload
        // Paths relative to the staging folder. A texture keeps its whole absolute path without
        // the leading slash: /h/models/chair/maps/wood.jpg lands as h/models/chair/maps/wood.jpg
        // below it.
        QStringList expected;    // the staging folder's files afterwards
    } rows[] = {
        {"textures in sub-folders", user + "/chair.max", {user + "/maps/wood.jpg", user + "/maps/old/cloth.png"}, {},
         {"chair.max", user.mid(1) + "/maps/old/cloth.png", user.mid(1) + "/maps/wood.jpg"}},
        {"one texture twice", user + "/chair.max", {user + "/maps/wood.jpg", "", user + "/maps/wood.jpg"}, {},
         {"chair.max", user.mid(1) + "/maps/wood.jpg"}},
        {"several dots in the name", user + "/chair.v2.final.max", {}, {}, {"chair.v2.final.max"}},
        {"a stale staging folder", user + "/chair.max", {}, "chair/old.max", {"chair.max"}},
    };
    for (const auto &row : rows) {
        // Both trees are removed for each row, since the rows share the folder name chair and
        // would otherwise see each other's files.
        QDir(home.path() + "/models").removeRecursively();
        QDir(Root()).removeRecursively();
        WriteBytes(row.model, "max scene");
        // Both textures exist for every row, even when not listed, so a row also shows that
        // unlisted files stay out of the staging folder.
        WriteBytes(user + "/maps/wood.jpg", "wood");
        WriteBytes(user + "/maps/old/cloth.png", "cloth");
        if (!row.staleFile.isEmpty())
            WriteBytes(Root() + row.staleFile, "an earlier model");
        // Taken after the last write, so any later difference comes from the staging itself.
        const QStringList userBefore = TreeOf(user);

        StringMap map{{"file_from", "local"}, {"model_file", row.model}, {"thumb_file", ""}};
        ASSERT_TRUE(MaxModelStaging::StageLocal(Root(), map, row.textures)) << row.name;
        // The folder takes the name up to the first dot, while the file keeps all of it:
        // chair.v2.final.max is staged as chair/chair.v2.final.max.
        const QString folder = Root() + QFileInfo(row.model).fileName().section('.', 0, 0);
        EXPECT_EQ(TreeOf(folder).filter(QRegularExpression("\\.(max|jpg|png)$")), row.expected) << row.name;
        EXPECT_EQ(map.value("model_file"), folder + "/" + QFileInfo(row.model).fileName()) << row.name;
        EXPECT_EQ(ReadBytes(map.value("model_file")), "max scene") << row.name;
        // A model without an embedded picture gives no thumbnail; the upload goes on.
        EXPECT_EQ(map.value("thumb_file"), "") << row.name;
        EXPECT_EQ(TreeOf(user), userBefore) << row.name;
    }
}

TEST_F(MaxModelStagingTest, AChosenThumbnailIsUsedAsItIs)
{
    const QString user = home.path() + "/models/chair";
    WriteBytes(user + "/chair.max", "max scene");
    WriteBytes(user + "/pic.png", "picture");
    StringMap map{{"model_file", user + "/chair.max"}, {"thumb_file", user + "/pic.png"}};
    ASSERT_TRUE(MaxModelStaging::StageLocal(Root(), map, {}));
    EXPECT_EQ(map.value("thumb_file"), user + "/pic.png");
    // The whole listing is compared, so the picture must not have been copied in beside the model.
    EXPECT_EQ(TreeOf(Root() + "chair"), QStringList{"chair.max"});
}

// Both ways of staging must refuse a model that doesn't exist, leave the caller's map as it was
// and create no folder for it.
TEST_F(MaxModelStagingTest, AMissingModelStagesNothing)
{
    StringMap map{{"model_file", home.path() + "/gone.max"}};
    const StringMap before = map;
    EXPECT_FALSE(MaxModelStaging::StageLocal(Root(), map, {}));
    EXPECT_FALSE(MaxModelStaging::StageInner(Root(), map));
    EXPECT_EQ(map, before);
    EXPECT_FALSE(QFileInfo::exists(Root() + "gone"));
}

// Here the model's whole folder is copied, with no texture list to choose from. The link in it
// leads to a folder outside, whose content must not come along.
TEST_F(MaxModelStagingTest, AHandedOverModelIsCopiedWholeWithoutFollowingLinks)
{
    const QString user = home.path() + "/export/desk";
    WriteBytes(user + "/desk.max", "max scene");
    WriteBytes(user + "/main.max.dae", "collada");
    WriteBytes(user + "/thumb.png", "picture");
    WriteBytes(user + "/tex/oak.jpg", "oak");
    WriteBytes(home.path() + "/secret/key.txt", "not the model's");
    // Fatal on failure, because without the link the check for key.txt would pass without testing
    // anything.
    ASSERT_TRUE(QFile::link(home.path() + "/secret", user + "/linked"));
    const QStringList userBefore = TreeOf(user);

    StringMap map{{"file_from", "inner"}, {"model_file", user + "/desk.max"}, {"thumb_file", user + "/thumb.png"}};
    ASSERT_TRUE(MaxModelStaging::StageInner(Root(), map));
    const QString folder = Root() + "desk";
    EXPECT_EQ(map.value("model_file"), folder + "/desk.max");
    // A thumbnail inside the model's folder is copied with it, so its path is moved to the copy.
    EXPECT_EQ(map.value("thumb_file"), folder + "/thumb.png");
    const QStringList staged = TreeOf(folder);
    for (const char *file : {"desk.max", "main.max.dae", "thumb.png", "tex/oak.jpg"})
        EXPECT_TRUE(staged.contains(file)) << file << " " << staged.join(" ").toStdString();
    // Matches the name at any depth, so the file is caught wherever a followed link would have put
    // it.
    EXPECT_TRUE(staged.filter("key.txt").isEmpty()) << staged.join(" ").toStdString();
    EXPECT_EQ(TreeOf(user), userBefore);

    // A picture outside the model's folder keeps its path: the driver only copies it.
    StringMap outside{{"model_file", user + "/desk.max"}, {"thumb_file", home.path() + "/pics/p.png"}};
    // Stages the same model again, over the folder the first call left behind.
    ASSERT_TRUE(MaxModelStaging::StageInner(Root(), outside));
    EXPECT_EQ(outside.value("thumb_file"), home.path() + "/pics/p.png");
}

// Works on path text alone; none of these files is created. Backslashes separate folders too, so
// D:\m\a.b.c.max gives a. The name .max has nothing before its first dot and falls back to model;
// an empty name would make the staging folder the root itself, and staging clears out what it
// finds there.
TEST_F(MaxModelStagingTest, TheStagingFolderIsNamedBeforeTheFirstDotAndNeverTheRoot)
{
    const struct
    {
        QString model;
        QString folder;
    } rows[] = {
        {"/m/chair.max", "chair"},
        {"D:\\m\\a.b.c.max", "a"},
        {"/m/.max", "model"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(MaxModelStaging::StagingFolder("/t/Temp_Locals/", row.model), "/t/Temp_Locals/" + row.folder)
            << row.model.toStdString();
}

} // namespace
