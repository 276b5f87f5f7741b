// A scene card whose picture is refused (too many pixels, cut short, no
// picture at all, a fetch that failed, a cached picture too large) leaves its
// loading placeholder ("图片加载中") for the picture a card shows when it has
// none of its own: the same as a card without a picture address.

#include "library/scenes/SceneGridFixture.h"

#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "platform-sim/FileRoutes.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>
#include <json/writer.h>

#include <functional>
#include <string>
#include <vector>

namespace {

ListItemDataModel WithPicture(const ListItemDataModel &item, const QString &picture)
{
    Json::Value scene;
    ThisJsonCommon::Parse(item.GetJson(), &scene);
    scene["pic"] = picture.toStdString();
    ListItemDataModel changed = item;
    changed.SetJson(Json::FastWriter().write(scene));
    return changed;
}

} // namespace

TEST_F(SceneGridTest, ARefusedPictureShowsTheNoPicturePlaceholder)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    PageVRSceneLibListView_RowItem *four = Card(4);
    ASSERT_TRUE(four);
    const std::string origin = server->origin();

    // What a card shows while its picture loads, and what it shows without one.
    PageVRSceneLibListView_RowItem loading(grid->View());
    const QImage loadingPicture = ShownRgb(loading.Picture());
    PageVRSceneLibListView_RowItem bare(grid->View());
    bare.SetItemData(WithPicture(four->Item(), QString()));
    const QImage noPicture = ShownRgb(bare.Picture());
    ASSERT_FALSE(noPicture.isNull());
    ASSERT_TRUE(noPicture != loadingPicture);

    const std::string png = sim::makePng(346, 276, 0x3366cc);
    struct Case
    {
        const char *name;
        std::string served;  // the path on the stand-in
        std::function<void(const std::string &path)> prepare;
        bool fetched;  // whether the card asks the stand-in for it
    };
    const std::vector<Case> cases = {
        {"too many pixels", "/static/files/refused/bomb.png",
         [&](const std::string &path) { sim::putStaticFile(server->sim(), path, sim::makeBombPng(30000, 30000)); },
         true},
        {"cut short", "/static/files/refused/cut.png",
         [&](const std::string &path) { sim::putStaticFile(server->sim(), path, png.substr(0, png.size() / 2)); },
         true},
        {"no picture at all", "/static/files/refused/page.png",
         [&](const std::string &path) {
             sim::putStaticFile(server->sim(), path, "<html><body>not found</body></html>");
         },
         true},
        {"not on the server", "/static/files/refused/missing.png", [](const std::string &) {}, true},
        {"too many pixels in the cache", "/static/files/refused/cached-bomb.png",
         [&](const std::string &path) {
             sim::putStaticFile(server->sim(), path, png);
             const QString file = PictureCacheFile::LocalPath(QString::fromStdString(origin + path));
             ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
             QFile cached(file);
             ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
             const std::string bomb = sim::makeBombPng(30000, 30000);
             cached.write(bomb.data(), qint64(bomb.size()));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.prepare(c.served));
        PageVRSceneLibListView_RowItem card(grid->View());
        card.SetItemData(WithPicture(four->Item(), QString::fromStdString(origin + c.served)));
        EXPECT_TRUE(WaitUntil([&] { return ShownRgb(card.Picture()) == noPicture; }))
            << "the card still shows its loading placeholder: " << (ShownRgb(card.Picture()) == loadingPicture);
        ASSERT_TRUE(SettlePictureLoads());
        EXPECT_TRUE(ShownRgb(card.Picture()) == noPicture) << "it stays";
        EXPECT_EQ(server->sim().hits(c.served) > 0, c.fetched);
        if (c.fetched) {
            EXPECT_FALSE(QFileInfo::exists(PictureCacheFile::LocalPath(QString::fromStdString(origin + c.served))))
                << "a refused picture is not kept";
        }
    }
}
