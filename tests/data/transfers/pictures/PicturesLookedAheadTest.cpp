// The cache files a list's load looked for before its cards ask: only a path
// of the folder with nothing at it counts as missing, and a verdict is taken
// once.
#include "data/transfers/pictures/PicturesLookedAhead.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(PicturesLookedAhead, OnlyAPathOfTheFolderWithNothingAtItIsMissingAndOnlyOnce)
{
    TempHome home;
    const QString folder = home.path() + "/Images/";
    const QString outside = home.path() + "/elsewhere/";
    ASSERT_TRUE(QDir().mkpath(folder + "files/there"));
    ASSERT_TRUE(QDir().mkpath(outside));
    QFile file(folder + "files/cached.jpg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A folder of the cache that is a link out of it: what lies behind is
    // not the cache's.
    ASSERT_TRUE(QFile::link(outside, folder + "files/linked"));

    struct Case
    {
        const char *what;
        QString path;
        bool missing;
    };
    const Case cases[] = {
        {"not there", folder + "files/new.jpg", true},
        {"not there, in a folder not made yet", folder + "files/later/new.jpg", true},
        {"a file there", folder + "files/cached.jpg", false},
        {"a folder there", folder + "files/there", false},
        {"behind a link out of the folder", folder + "files/linked/new.jpg", false},
        {"outside the folder", outside + "new.jpg", false},
        {"no path", QString(), false},
    };
    QStringList paths;
    for (const Case &c : cases)
        paths << c.path;
    PicturesLookedAhead::Look(folder, paths);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PicturesLookedAhead::TakeMissing(c.path), c.missing);
        EXPECT_FALSE(PicturesLookedAhead::TakeMissing(c.path)) << "taken once";
    }
    PicturesLookedAhead::Clear();
}

TEST(PicturesLookedAhead, TheOldestVerdictsGoFirst)
{
    TempHome home;
    const QString folder = home.path() + "/Images/";
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList paths;
    for (int i = 0; i < PicturesLookedAhead::kMostKept + 2; ++i)
        paths << folder + QString("p%1.jpg").arg(i);
    PicturesLookedAhead::Look(folder, paths);
    EXPECT_FALSE(PicturesLookedAhead::TakeMissing(paths.at(0)));
    EXPECT_FALSE(PicturesLookedAhead::TakeMissing(paths.at(1)));
    EXPECT_TRUE(PicturesLookedAhead::TakeMissing(paths.at(2)));
    EXPECT_TRUE(PicturesLookedAhead::TakeMissing(paths.last()));
    PicturesLookedAhead::Clear();
}

// A card's fetch makes the file: a verdict the list's look gave before the
// fetch started, or before its file was saved, would have the next card that
// asks fetch the same picture again.
TEST(PicturesLookedAhead, AFetchStartedOrSavedDropsTheVerdictOnItsPath)
{
    TempHome home;
    const QString folder = home.path() + "/Images/";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "p.jpg";

    // The look first, then the fetch starts.
    PicturesLookedAhead::Look(folder, {path});
    PicturesLookedAhead::Fetching(path);
    EXPECT_FALSE(PicturesLookedAhead::TakeMissing(path));

    // The fetch under way when the look comes (nothing saved yet), then saved.
    PicturesLookedAhead::Fetching(path);
    PicturesLookedAhead::Look(folder, {path});
    PicturesLookedAhead::Fetching(path);
    EXPECT_FALSE(PicturesLookedAhead::TakeMissing(path));

    // A look after all that, the file gone again: a verdict as any other.
    PicturesLookedAhead::Look(folder, {path});
    EXPECT_TRUE(PicturesLookedAhead::TakeMissing(path));
    PicturesLookedAhead::Clear();
}

} // namespace
