// The two earlier scene detail popups filled from the stand-in's demo scenes:
// sizes, what each argument shows, the cover from the picture cache alone in
// the wide one, the fade and the detail link of the large one.
#include "library/scenes/FormSceneItemDetail.h"
#include "app/helpers/ThisImageCommon.h"
#include "library/scenes/FormSceneItemDetailAlpha.h"
#include "library/scenes/SceneDetailFixture.h"

#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class OlderSceneDetailPopups : public SceneDetailFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneDetailFixture::SetUp());
        wide = new FormSceneItemDetail(owner.get());
        large = new FormSceneItemDetailAlpha(owner.get());
    }

    int PictureRequests(const QString &url)
    {
        const std::string path = QUrl(url).path().toStdString();
        return int(server->sim().requestsTo(path).size());
    }

    FormSceneItemDetail *wide = nullptr;
    FormSceneItemDetailAlpha *large = nullptr;
};

TEST_F(OlderSceneDetailPopups, SizesAndFirstLooks)
{
    EXPECT_EQ(wide->size(), QSize(1025, 506));
    EXPECT_EQ(wide->Picture()->size(), QSize(519, 414));
    EXPECT_EQ(wide->OperationButton()->pos(), QPoint(705, 305));
    EXPECT_EQ(wide->CloseButton()->geometry().right(), 1025 - 5 - 1);
    EXPECT_TRUE(wide->PrevButton()->isHidden());
    EXPECT_TRUE(wide->NextButton()->isHidden());
    EXPECT_EQ(wide->DetailLabel()->text(), "查看详情");
    EXPECT_EQ(large->size(), QSize(930, 630));
    EXPECT_EQ(large->Card()->size(), QSize(660, 150));
    EXPECT_EQ(large->OperationButton()->pos(), QPoint(470, 92));
    EXPECT_EQ(large->DetailLabel()->text(), "暂无");
    EXPECT_DOUBLE_EQ(large->opacity(), 1.0);
}

TEST_F(OlderSceneDetailPopups, BothTakeTheSameArgumentsAndMakeNoDetailRequest)
{
    const QString json44 = SceneJson(44);
    ASSERT_FALSE(json44.isEmpty());
    const struct {
        const char *what;
        QString key;
        QString args;
        int sceneId;
        bool readOnly;
    } cases[] = {
        {"another key", "FormMatItemDetail", json44, 0, false},
        {"exactly the read-only prefix", "FormSceneItemDetail", "/ReadOnly/", 0, false},
        {"read-only with JSON", "FormSceneItemDetail", "/ReadOnly/" + json44, 44, true},
        {"JSON that does not parse", "FormSceneItemDetail", "{\"id\": 4", 0, false},
        {"the scene", "FormSceneItemDetail", json44, 44, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        wide->Slot_ReloadThisUI("FormSceneItemDetail", QString());
        large->Slot_ReloadThisUI("FormSceneItemDetail", QString());
        server->sim().clearRequests();
        wide->Slot_ReloadThisUI(c.key, c.args);
        large->Slot_ReloadThisUI(c.key, c.args);
        EXPECT_EQ(server->sim().requestsTo(kSceneDetailPath).size(), 0u);
        EXPECT_EQ(wide->SceneId(), c.sceneId);
        EXPECT_EQ(large->SceneId(), c.sceneId);
        EXPECT_EQ(wide->IsReadOnly(), c.readOnly);
        EXPECT_EQ(large->IsReadOnly(), c.readOnly);
        if (c.sceneId) {
            EXPECT_EQ(wide->NameLabel()->text(), QStringLiteral("法式复古餐厅"));
            EXPECT_EQ(large->NameLabel()->text(), QStringLiteral("法式复古餐厅"));
            EXPECT_FALSE(wide->SizeLabel()->text().isEmpty());
            EXPECT_FALSE(wide->SizeLabel()->text().startsWith(QStringLiteral("大小")));
            EXPECT_EQ(large->PriceBadge()->textLabel()->text(), "120");
        }
        if (c.readOnly) {
            EXPECT_FALSE(wide->OperationButton()->isClickable());
            EXPECT_EQ(wide->OperationPicture(), ":images/voqvr/item/btn_download_3.png");
            EXPECT_EQ(large->OperationPicture(), ":images/voqvr/item/btn_download_3.png");
        } else if (c.sceneId) {
            EXPECT_TRUE(wide->OperationButton()->isClickable());
            EXPECT_EQ(wide->OperationPicture(), ":images/voqvr/item/btn_download_2.png");
            EXPECT_EQ(large->OperationPicture(), ":images/voqvr/item/btn_download_2.png");
        }
    }
}

TEST_F(OlderSceneDetailPopups, StylesAreJoinedWithTheWideComma)
{
    auto styles = [](std::initializer_list<const char *> names) {
        Json::Value list(Json::arrayValue);
        for (const char *name : names) {
            Json::Value style;
            style["style"] = name;
            list.append(style);
        }
        return list;
    };
    const struct {
        Json::Value list;
        QString shown;
    } cases[] = {
        {styles({}), ""},
        {styles({"简约"}), "简约"},
        {styles({"简约", "北欧", "新中式"}), "简约，北欧，新中式"},
        {Json::Value("简约"), ""},  // not an array
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const QString json = With(44, "styles", c.list);
        wide->Slot_ReloadThisUI("FormSceneItemDetail", json);
        large->Slot_ReloadThisUI("FormSceneItemDetail", json);
        EXPECT_EQ(wide->StyleLabel()->text(), c.shown);
        EXPECT_EQ(large->StyleLabel()->text(), c.shown);
    }
}

TEST_F(OlderSceneDetailPopups, TheWideOneShowsACachedCoverAndNeverFetchesOne)
{
    Json::Value scene;
    ThisJsonCommon::Parse(SceneJson(47).toStdString(), &scene);
    const QString cover = ThisJsonCommon::GetString(scene, "pic").split(',').first();
    const QString file = PictureCacheFile::LocalPath(cover);
    ASSERT_FALSE(file.isEmpty());
    QFile::remove(file);
    server->sim().clearRequests();
    wide->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(47));
    // Looked for off the GUI thread: not there, the default shows.
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(wide->ShownPicture(), kDefaultAlbumPicture);
    EXPECT_EQ(wide->findChild<UtilityLoopDownloader *>(), nullptr);
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(PictureRequests(cover), 0);
    EXPECT_FALSE(QFileInfo(file).exists());

    // A cover the cache holds is shown.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(picture.save(file, "PNG"));
    wide->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(47));
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(wide->ShownPicture(), file);
    // An address that leads out of the picture folder is no file of the cache.
    wide->Slot_ReloadThisUI("FormSceneItemDetail", With(47, "pic", "http://127.0.0.1/../../x.png"));
    EXPECT_EQ(wide->ShownPicture(), kDefaultAlbumPicture);
}

// A cached picture is read and decoded on a worker: each popup has answered
// (what it showed still showing) before its picture arrives.
TEST_F(OlderSceneDetailPopups, CachedPicturesArriveAfterThePopupsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(CacheScenePictures(47, Qt::darkCyan, Qt::darkMagenta));
    struct Case
    {
        const char *name;
        FormSceneItemDetailBase *popup;
        QLabel *picture;
        QColor shown;
    } cases[] = {
        {"wide: the cover", wide, wide->Picture(), Qt::darkCyan},
        {"large: the large picture", large, large->Picture(), Qt::darkMagenta},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor before = Middle(c.picture);
        {
            transfertest::PoolHold hold;
            c.popup->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(47));
            EXPECT_EQ(Middle(c.picture), before);
        }
        ASSERT_TRUE(SettlePictureLoads());
        EXPECT_EQ(Middle(c.picture), c.shown);
    }
    EXPECT_EQ(large->findChild<UtilityLoopDownloader *>(), nullptr) << "nothing fetched";
}

TEST_F(OlderSceneDetailPopups, TheLargeOneLoadsItsHeadPictureAsTheNewerPopupDoes)
{
    large->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(47));
    // Looked for on a worker, then fetched.
    ASSERT_TRUE(WaitUntil([&] {
        return QFileInfo(large->ExpectedHeadPicture()).isFile() && !large->HasHeadPictureDownloader();
    }));
    EXPECT_EQ(large->ShownPicture(), large->ExpectedHeadPicture());
    const QString earlier = large->ExpectedHeadPicture();
    large->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(48));
    ASSERT_TRUE(WaitUntil([&] { return large->ExpectedHeadPicture() != earlier; }));
    const QString expected = large->ExpectedHeadPicture();
    large->Slot_head_pic_loaded(earlier);  // late, of the earlier scene: left alone
    EXPECT_EQ(large->ExpectedHeadPicture(), expected);
}

TEST_F(OlderSceneDetailPopups, EveryShowFadesInFromATenth)
{
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        large->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(44));
        QPointer<QPropertyAnimation> fade = large->Fade();
        ASSERT_FALSE(fade.isNull());
        EXPECT_EQ(fade->duration(), 500);
        const struct {
            int ms;
            double opacity;
        } steps[] = {{0, 0.1}, {250, 0.55}, {499, 0.1 + 0.9 * 499 / 500}};
        for (const auto &s : steps) {
            fade->setCurrentTime(s.ms);
            EXPECT_NEAR(large->opacity(), s.opacity, 1e-6) << s.ms << " ms";
            EXPECT_NEAR(large->OpacityEffect()->opacity(), s.opacity, 1e-6);
        }
        fade->setCurrentTime(500);
        EXPECT_DOUBLE_EQ(large->opacity(), 1.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(fade.isNull()) << "a stopped fade goes";
    }
    // A show during a fade starts it again from the beginning.
    large->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(44));
    large->Fade()->setCurrentTime(400);
    large->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(44));
    large->Fade()->setCurrentTime(0);
    EXPECT_NEAR(large->opacity(), 0.1, 1e-6);
}

TEST_F(OlderSceneDetailPopups, TheDetailLinkOpensOnlyWebPages)
{
    const struct {
        QString roomUrl;
        QString label;
        bool opened;
    } cases[] = {
        {"http://example.com/room/44.html", "<u>查看详情</u>", true},
        {"https://example.com/r", "<u>查看详情</u>", true},
        {"", "暂无", false},
        {"   ", "暂无", false},
        {"file:///etc/passwd", "<u>查看详情</u>", false},
        {"javascript:alert(1)", "<u>查看详情</u>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.roomUrl.toStdString());
        large->Slot_ReloadThisUI("FormSceneItemDetail", With(44, "roomUrl", c.roomUrl.toStdString()));
        EXPECT_EQ(large->DetailLabel()->text(), c.label);
        browser.opened.clear();
        emit large->DetailLabel()->clicked();
        ASSERT_EQ(browser.opened.size(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_EQ(browser.opened.first(), QUrl(c.roomUrl));
        }
    }
}

TEST_F(OlderSceneDetailPopups, TheButtonDownloadsThenOpensAndCloses)
{
    for (QWidget *popup : {static_cast<QWidget *>(wide), static_cast<QWidget *>(large)}) {
        QMetaObject::invokeMethod(popup, "Slot_ReloadThisUI", Q_ARG(QString, "FormSceneItemDetail"),
                                  Q_ARG(QString, SceneJson(1)));
    }
    EXPECT_FALSE(wide->IsLoaded());
    QSignalSpy wideCloses(wide, &FormSceneItemDetail::signal_close_clicked);
    QSignalSpy largeCloses(large, &FormSceneItemDetailAlpha::signal_close_clicked);
    emit wide->CloseButton()->clicked();
    emit large->CloseButton()->clicked();
    EXPECT_EQ(wideCloses.count(), 1);
    EXPECT_EQ(largeCloses.count(), 1);
    wide->slot_btn_operation_clicked();
    EXPECT_EQ(wideCloses.count(), 2);
    ASSERT_TRUE(WaitUntil([&] { return wide->IsLoaded() && large->IsLoaded(); }));
    EXPECT_EQ(wide->OperationPicture(), ":images/voqvr/item/btn_open_2.png");
    EXPECT_EQ(large->OperationPicture(), ":images/voqvr/item/btn_open_2.png");
    // Another scene's end changes nothing.
    large->Slot_ItemDownloadFinished(2, true);
    EXPECT_EQ(large->OperationPicture(), ":images/voqvr/item/btn_open_2.png");
}

TEST_F(OlderSceneDetailPopups, Pictures)
{
    const QString shots = qEnvironmentVariable("VOQ_SHOTS_DIR");
    wide->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(44));
    large->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(47));
    ASSERT_TRUE(WaitUntil([&] { return !large->HasHeadPictureDownloader(); }));
    large->Fade()->setCurrentTime(500);
    EXPECT_DOUBLE_EQ(large->opacity(), 1.0);
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(wide->grab().save(shots + "/scene_detail_wide.png"));
        EXPECT_TRUE(large->grab().save(shots + "/scene_detail_alpha.png"));
    }
}

} // namespace
