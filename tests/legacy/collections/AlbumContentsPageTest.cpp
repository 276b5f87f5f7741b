// One of the user's own albums against the stand-in as the demo user: what the
// page shows of the album's JSON, the order of page 1 (upload card, queued
// uploads, models), the title and description edits and what they send, the
// cards' upload notices, the upload menu, taking a model out of the album,
// and the thumbnail help popup's two links.
#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "data/records/ListItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/album/MainPageCollectionsObjects.h"
#include "legacy/collections/album/PageCollectionsObjects_RowItem.h"
#include "legacy/collections/album/PageCollectionsObjects_ViewTable.h"
#include "legacy/collections/album/PopupWindowToMakeThumb.h"
#include "legacy/collections/tags/Tags_Show_List.h"
#include "legacy/collections/tags/Tags_Show_RowItem.h"
#include "legacy/collections/tags/Tags_Show_ViewTable.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"
#include "platform-sim/CollectionState.h"
#include "shell/SignedInHubTest.h"
#include "tools/layout-check/LayoutCheck.h"
#include "support/ListLoads.h"
#include "support/ProcessSingletons.h"
#include "support/ProgramStyleSheetScope.h"
#include "support/WaitUntil.h"
#include "widgets/kit/avatars/UI_Qrcode_Avatar.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_Switchable.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/labels/C_TextButton_A.h"
#include "widgets/lists/ListTableCore.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QMenu>
#include <QApplication>
#include <QUrl>
#include <QUrlQuery>

#include <json/json.h>

void VoqInitResources();

namespace {

// The mini window's page as the hub reaches it: records the task-list refreshes.
class MiniPageRecorder : public QWidget
{
    Q_OBJECT
public:
    int refreshes = 0;
public slots:
    void RefreshTaskList(bool) { ++refreshes; }
};

// Records the addresses handed to the desktop.
class Browser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class AlbumContentsPage : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
    }
    void TearDown() override
    {
        WaitForListLoads();
        Voq_UserCollections_DataDriver::SetFilePicker(nullptr);
        MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->KillUploadTimer();
        bubbles.reset();
        SignedInHubTest::TearDown();
    }

    QStringList Bubbles() const
    {
        QStringList messages;
        for (int i = 0; i < bubbles->count(); ++i)
            messages << bubbles->at(i).value(2).toString();
        return messages;
    }
    Voq_UserCollections_DataDriver *Albums() const
    {
        return MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
    }
    // The JSON of the demo user's album with this title, as the my-albums
    // page keeps it; the album becomes the current one.
    QString OpenAlbum(const QString &title, int *id = nullptr)
    {
        int pageCount = 0;
        EXPECT_TRUE(Albums()->ApiGetMyAlbumList(l2->GetUserId(), pageCount, 1, -1, 0));
        QMap<int, ListItemDataModel> list;
        Albums()->GetAlbumMap(list);
        for (const ListItemDataModel &album : qAsConst(list)) {
            if (album.Get_Name() == title) {
                MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(album.Get_Id());
                if (id)
                    *id = album.Get_Id();
                return QString::fromStdString(album.GetJson());
            }
        }
        ADD_FAILURE() << "no album " << title.toStdString();
        return QString();
    }
    sim::SimAlbum StoredAlbum(int id)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return server->sim().area<sim::CollectionState>().albums.at(id);
    }
    std::vector<sim::RecordedRequest> Requests(const std::string &method, const std::string &path)
    {
        std::vector<sim::RecordedRequest> found;
        for (const sim::RecordedRequest &r : server->sim().requests()) {
            if (r.method == method && r.path == path)
                found.push_back(r);
        }
        return found;
    }
    // The cards after the page's load, in position order.
    static QList<PageCollectionsObjects_RowItem *> Cards(PageCollectionsObjects_ViewTable *grid, int atLeast)
    {
        WaitUntil([&] {
            return ListTableCore::running_loads() == 0 && grid->row_list().size() >= atLeast;
        });
        QList<PageCollectionsObjects_RowItem *> cards;
        for (QWidget *row : grid->row_list()) {
            if (auto *card = qobject_cast<PageCollectionsObjects_RowItem *>(row))
                cards << card;
        }
        return cards;
    }
    // Two SketchUp files with pictures beside them, picked for the current
    // album and left queued (the upload timer stopped).
    QStringList QueueTwoUploads()
    {
        const QString folder = home.path() + "/picked";
        QDir().mkpath(folder);
        QStringList files;
        for (const char *name : {"first", "second"}) {
            const QString skp = folder + "/" + name + ".skp";
            QFile file(skp);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("a model file of our own: ") + name);
            file.close();
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            EXPECT_TRUE(picture.save(folder + "/" + name + ".png", "PNG"));
            files << skp;
        }
        Voq_UserCollections_DataDriver::SetFilePicker([files](const QString &, const QString &) { return files; });
        EXPECT_EQ(Albums()->PickSkpFilesToUpload(), 2);
        Albums()->KillUploadTimer();
        return files;
    }
    // A queued-upload card of the file MD5, in a grid of its own.
    PageCollectionsObjects_RowItem *QueuedCard(PageCollectionsObjects_ViewTable &grid, const QString &md5,
                                               const QString &status)
    {
        auto *card = new PageCollectionsObjects_RowItem(&grid, 316, true);
        ShowItemDataModel item;
        item.Set_Id(-1);
        item.Set_Name(status);
        item.Set_StyleIds(md5);
        card->SetData(1, item);
        return card;
    }

    std::unique_ptr<QSignalSpy> bubbles;
};

TEST_F(AlbumContentsPage, ThePageShowsWhatTheAlbumJsonSays)
{
    int living = 0;
    const QString own = OpenAlbum(QStringLiteral("客厅灵感"), &living);
    Json::Value other;
    Json::Reader().parse(own.toStdString(), other);
    other["creator"]["id"] = l2->GetUserId() + 1;
    other["creator"]["name"] = "13812345678";
    other["title"] = "别人的相册";
    other["tags_name"] = "a,,b";
    other["qrcode_pic"] = "";
    Json::Value longName = other;
    longName["creator"]["name"] = "一位名字特别特别长的设计师";

    MainPageCollectionsObjects page(nullptr);
    const struct
    {
        const char *name;
        QString json;
        const char *title;
        const char *link;      // the back link's text
        QStringList tags;
        bool editable;
        bool qrShown;
    } cases[] = {
        {"the user's own album", own, "客厅灵感", nullptr, {QStringLiteral("现代"), QStringLiteral("客厅")}, true, true},
        {"another creator, a mobile number, no QR picture",
         QString::fromStdString(Json::FastWriter().write(other)), "别人的相册", "138****5678", {"a", "", "b"}, false,
         false},
        {"a long creator name", QString::fromStdString(Json::FastWriter().write(longName)), "别人的相册",
         "一位名字特别特别长的设计...", {"a", "", "b"}, false, false},
        // Not JSON: the page stays as it was.
        {"not JSON", QStringLiteral("{\"title\":"), "别人的相册", "一位名字特别特别长的设计...", {"a", "", "b"}, false, false},
    };
    page.resize(1000, 680);
    page.show();
    const auto onPage = [&page](QWidget *widget) { return QRect(widget->mapTo(&page, QPoint()), widget->size()); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page.SetAlbum(c.json);
        EXPECT_EQ(page.TitleEditor()->storedText(), QString::fromUtf8(c.title));
        const QString link = c.link ? QString::fromUtf8(c.link) : l2->GetName();
        EXPECT_EQ(page.BackLink()->text(), link);
        EXPECT_EQ(page.BackLink()->width(), 15 * link.size() + 20);
        EXPECT_EQ(page.TagRow()->TagsLink()->isClickEnabled(), c.editable);
        WaitUntil([&] {
            return ListTableCore::running_loads() == 0 && page.TagRow()->Table()->Rows().size() == c.tags.size();
        });
        QStringList shown;
        for (Tags_Show_RowItem *row : page.TagRow()->Table()->Rows())
            shown << row->Button()->text();
        EXPECT_EQ(shown, c.tags);
        if (c.qrShown)
            EXPECT_TRUE(WaitUntil([&] { return !page.QrCode()->shownFile().isEmpty(); }));
        else
            EXPECT_TRUE(page.QrCode()->shownFile().isEmpty());
        // The title on the back link's line; the QR caption under its
        // picture and above the tag row.
        QCoreApplication::processEvents();
        const QRect title = onPage(page.TitleEditor()->editor());
        const int middle = onPage(page.BackLink()).center().y();
        EXPECT_TRUE(title.top() <= middle && middle <= title.bottom()) << middle;
        EXPECT_LE(onPage(page.QrCode()).bottom(), onPage(page.QrCaption()).top() - 1);
        EXPECT_LE(onPage(page.QrCaption()).bottom(), onPage(page.TagRow()).top() - 1);
    }
    EXPECT_EQ(page.AlbumId(), living);
    EXPECT_EQ(StoredAlbum(living).brief, "沙发与灯具");
    EXPECT_TRUE(WaitUntil([&] {
        return server->sim().requestsTo("/static/files/demo/qr/album" + std::to_string(living) + ".png").size() == 1;
    }));
}

TEST_F(AlbumContentsPage, PageOneStartsWithTheUploadCardThenTheQueuedUploadsThenTheModels)
{
    int living = 0;
    const QString json = OpenAlbum(QStringLiteral("客厅灵感"), &living);
    const QStringList files = QueueTwoUploads();
    // Drawn as the program draws it, for the layout check below.
    const ProgramStyleSheetScope programLook;
    MainPageCollectionsObjects page(nullptr);
    page.resize(1000, 680);
    page.SetAlbum(json);
    page.Reload();
    const QList<PageCollectionsObjects_RowItem *> cards = Cards(page.Grid(), 4);
    ASSERT_EQ(cards.size(), 4);
    // The upload card.
    EXPECT_EQ(cards[0]->Position(), 0);
    ASSERT_NE(cards[0]->UploadButton(), nullptr);
    ASSERT_NE(cards[0]->ThumbHelpButton(), nullptr);
    EXPECT_EQ(cards[0]->ThumbHelpButton()->text(), QStringLiteral("批量生成模型缩略图"));
    // The two queued files, the first one uploading, each with its MD5.
    EXPECT_EQ(cards[1]->StatusLabel()->text(), QStringLiteral("正在上传"));
    EXPECT_EQ(cards[2]->StatusLabel()->text(), QStringLiteral("等待上传"));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_FALSE(cards[i]->StatusStrip()->isHidden());
        EXPECT_EQ(cards[i]->Item().Get_Id(), -1);
        EXPECT_FALSE(cards[i]->FileMd5().isEmpty());
        // Its thumbnail, read off the GUI thread.
        EXPECT_TRUE(WaitUntil([&] { return !cards[i]->PictureLabel()->pixmap(Qt::ReturnByValue).isNull(); }));
    }
    EXPECT_NE(cards[1]->FileMd5(), cards[2]->FileMd5());
    // Then the album's model, whose collect button takes it out of the album.
    EXPECT_EQ(cards[3]->Item().Get_Id(), 8001);
    EXPECT_TRUE(cards[3]->StatusStrip()->isHidden());
    EXPECT_EQ(cards[3]->CollectButton()->toolTip(), QStringLiteral("取消收藏"));
    EXPECT_TRUE(page.NoResultPicture()->isHidden());

    // Shown, nothing overlaps: the description wraps before its edit link,
    // the upload card is its picture and its help button alone, the queued
    // cards' status strips lie on nothing but their own row.
    page.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(cards[0]->PictureLabel()->isHidden());
    const QStringList findings = LayoutCheck::Check(&page, LayoutCheck::PageAllowances());
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
}

TEST_F(AlbumContentsPage, AnAlbumWithoutModelsShowsOnlyTheUploadCard)
{
    int album = 0;
    const QString json = OpenAlbum(QStringLiteral("卧室软装"), &album);
    MainPageCollectionsObjects page(nullptr);
    page.SetAlbum(json);
    page.Reload();
    const QList<PageCollectionsObjects_RowItem *> cards = Cards(page.Grid(), 1);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_NE(cards[0]->UploadButton(), nullptr);
    EXPECT_TRUE(page.NoResultPicture()->isHidden());
    EXPECT_FALSE(page.Grid()->isHidden());
}

TEST_F(AlbumContentsPage, EditsSendTheirOwnFieldEncodedAndOnlyTheTitleRefreshesTheTaskList)
{
    int living = 0;
    const QString json = OpenAlbum(QStringLiteral("客厅灵感"), &living);
    MiniPageRecorder mini;
    hub->RegisterUi(&mini, UiDriverManager::UiMiniMainMiddle);
    MainPageCollectionsObjects page(nullptr);
    page.SetAlbum(json);
    const std::string path = "/rest//album/api/" + std::to_string(living);
    const struct
    {
        const char *name;
        bool title;         // through the title editor, else the description box
        const char *text;
        const char *body;
        const char *storedTitle;
        const char *storedBrief;
    } cases[] = {
        {"a title", true, "新客厅", "title=%E6%96%B0%E5%AE%A2%E5%8E%85", "新客厅", "沙发与灯具"},
        {"a description", false, "北欧风", "brief=%E5%8C%97%E6%AC%A7%E9%A3%8E", "新客厅", "北欧风"},
        // One value, not a second field: the title stays.
        {"a description with & and =", false, "a&title=b", "brief=a%26title%3Db", "新客厅", "a&title=b"},
        {"a title with & and =", true, "c&brief=d", "title=c%26brief%3Dd", "c&brief=d", "a&title=b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Requests("PATCH", path).size();
        const int refreshes = mini.refreshes;
        const QString text = QString::fromUtf8(c.text);
        if (c.title)
            emit page.TitleEditor()->signal_this_txt_changed(text);
        else
            emit page.BriefBox()->signal_this_txt_changed(text);
        // The stand-in records a request once it has answered it.
        EXPECT_TRUE(WaitUntil([&] { return Requests("PATCH", path).size() == before + 1; }));
        const std::vector<sim::RecordedRequest> sent = Requests("PATCH", path);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().body, c.body);
        EXPECT_EQ(mini.refreshes, refreshes + (c.title ? 1 : 0));
        const sim::SimAlbum stored = StoredAlbum(living);
        EXPECT_EQ(stored.title, c.storedTitle);
        EXPECT_EQ(stored.brief, c.storedBrief);
        // The page shows what the server kept.
        EXPECT_EQ(page.TitleEditor()->storedText(), QString::fromUtf8(c.storedTitle));
        EXPECT_EQ(page.BriefBox()->Text(), QString::fromUtf8(c.storedBrief));
    }
}

TEST_F(AlbumContentsPage, UploadNoticesChangeOnlyTheCardOfTheirFile)
{
    OpenAlbum(QStringLiteral("客厅灵感"));
    PageCollectionsObjects_ViewTable grid(nullptr, 0);
    const QString mine = "0123456789abcdef0123456789abcdef";
    const QString other = "fedcba9876543210fedcba9876543210";
    auto reply = [](int status) {
        Json::Value v;
        v["status"] = status;
        v["id"] = 9100 + status;
        v["name"] = "上传的模型";
        v["media_url"] = "http://127.0.0.1:1/static/files/demo/";
        v["thumb800"] = "banner.png";
        v["albumPicId"] = 700 + status;
        return QString::fromStdString(Json::FastWriter().write(v));
    };
    const struct
    {
        const char *name;
        bool matching;
        QString reply;
        const char *label;   // the status label afterwards; null: a model card
        int modelId;
    } cases[] = {
        {"matching, 200", true, reply(200), nullptr, 9300},
        {"matching, 201", true, reply(201), nullptr, 9301},
        {"matching, 500", true, reply(500), "上传失败!", -1},
        {"matching, not JSON", true, QStringLiteral("<html>502</html>"), "上传失败!", -1},
        {"matching, empty", true, QString(), "上传失败!", -1},
        {"other, 200", false, reply(200), "等待上传", -1},
        {"other, 201", false, reply(201), "等待上传", -1},
        {"other, 500", false, reply(500), "等待上传", -1},
        {"other, not JSON", false, QStringLiteral("<html>502</html>"), "等待上传", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PageCollectionsObjects_RowItem *card = QueuedCard(grid, mine, QStringLiteral("等待上传"));
        PageCollectionsObjects_RowItem *beside = QueuedCard(grid, other, QStringLiteral("等待上传"));
        const QString md5 = c.matching ? mine : other;
        // The driver starts the file (queued notices), then ends it.
        emit Albums()->signal_file_upload_done(false, md5, QString());
        QCoreApplication::processEvents();
        PageCollectionsObjects_RowItem *started = c.matching ? card : beside;
        EXPECT_EQ(started->StatusLabel()->text(), QStringLiteral("正在上传"));
        EXPECT_TRUE(started->IsUploading());
        // For the "other" rows the notices were the neighbour's: this card waits.
        emit Albums()->signal_file_upload_done(true, md5, c.reply);
        QCoreApplication::processEvents();
        if (!c.matching) {
            EXPECT_EQ(card->StatusLabel()->text(), QStringLiteral("等待上传"));
            EXPECT_FALSE(card->StatusStrip()->isHidden());
            // The status takes the name row's place.
            EXPECT_TRUE(card->NameStrip()->isHidden());
            EXPECT_FALSE(card->IsUploading());
            EXPECT_EQ(card->Item().Get_Id(), -1);
        } else if (c.label) {
            EXPECT_EQ(card->StatusLabel()->text(), QString::fromUtf8(c.label));
            EXPECT_FALSE(card->StatusStrip()->isHidden());
            EXPECT_EQ(card->Item().Get_Id(), -1);
            EXPECT_EQ(beside->StatusLabel()->text(), QStringLiteral("等待上传"));
        } else {
            EXPECT_TRUE(card->StatusStrip()->isHidden());
            // A model of the album now: its name row is back.
            EXPECT_FALSE(card->NameStrip()->isHidden());
            EXPECT_FALSE(card->IsUploading());
            EXPECT_EQ(card->Item().Get_Id(), c.modelId);
            EXPECT_EQ(card->Item().Get_AlbumEntryId(), c.modelId - 9100 + 700);
            EXPECT_EQ(card->Position(), 1);
            EXPECT_EQ(card->CollectButton()->toolTip(), QStringLiteral("取消收藏"));
            // The record is in the item cache; a later notice of the same MD5
            // no longer touches the card.
            EXPECT_EQ(MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(c.modelId).Get_Id(), c.modelId);
            emit Albums()->signal_file_upload_done(true, md5, reply(500));
            QCoreApplication::processEvents();
            EXPECT_TRUE(card->StatusStrip()->isHidden());
            EXPECT_EQ(beside->StatusLabel()->text(), QStringLiteral("等待上传"));
        }
        delete card;
        delete beside;
    }
}

TEST_F(AlbumContentsPage, TheCollectButtonTakesTheModelOutOfTheAlbum)
{
    int living = 0;
    const QString json = OpenAlbum(QStringLiteral("客厅灵感"), &living);
    MainPageCollectionsObjects page(nullptr);
    page.SetAlbum(json);
    page.Reload();
    QList<PageCollectionsObjects_RowItem *> cards = Cards(page.Grid(), 2);
    ASSERT_EQ(cards.size(), 2);
    const int entry = cards[1]->Item().Get_AlbumEntryId();
    ASSERT_NE(entry, 0);
    QTest::mouseClick(cards[1]->CollectButton(), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return Requests("DELETE", "/rest/album/api/pic/" + std::to_string(entry)).size() == 1; }));
    EXPECT_EQ(Bubbles(), QStringList({QStringLiteral("模型收藏删除成功")}));
    // The grid reloads without the model: the upload card alone.
    EXPECT_TRUE(WaitUntil([&] {
        return ListTableCore::running_loads() == 0 && page.Grid()->row_list().size() == 1;
    }));
    // The upload card's entry id 0 sends nothing.
    page.slot_remove_collection(0);
    EXPECT_EQ(Bubbles().size(), 1);
}

TEST_F(AlbumContentsPage, TheTagsLinkHandsAlbumTagsAndPageToTheTagForm)
{
    int living = 0;
    MainPageCollectionsObjects page(nullptr);
    page.SetAlbum(OpenAlbum(QStringLiteral("客厅灵感"), &living));
    QTest::mouseClick(page.TagRow()->TagsLink(), Qt::LeftButton);
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    EXPECT_EQ(cache->GetClickedTagId(), living);
    EXPECT_EQ(cache->GetClickedTagName(), QStringLiteral("现代,客厅"));
    EXPECT_EQ(cache->GetClickedTagOrigin(), &page);
    // The form's answer shows on the tag row; the page keeps the album's text.
    page.slot_ql_tags_reset("a,b,c");
    EXPECT_TRUE(WaitUntil([&] { return page.TagRow()->Table()->Rows().size() == 3; }));
    EXPECT_EQ(page.AlbumTags(), QStringLiteral("现代,客厅"));
}

TEST_F(AlbumContentsPage, TheUploadMenuHasThreeEntriesAndSixInDevelopmentMode)
{
    OpenAlbum(QStringLiteral("客厅灵感"));
    const struct
    {
        const char *name;
        const char *mode;   // mode_config.ini beside the program; null: none
        QStringList entries;
    } cases[] = {
        {"no mode file", nullptr, {"上传SKP模型", "上传MAX模型", "从MAX内部上传模型"}},
        {"another mode", "Release", {"上传SKP模型", "上传MAX模型", "从MAX内部上传模型"}},
        {"development",
         "Dev",
         {"上传SKP模型", "上传MAX模型", "从MAX内部上传模型", "上传UE4模型", "打开UE4模型上传工具", "打开UE4材质上传工具"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(AppDir);
        QFile::remove(AppDir + "mode_config.ini");
        if (c.mode) {
            QFile ini(AppDir + "mode_config.ini");
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[General]\nRUN_MODE=") + c.mode + "\n");
        }
        // The mode is read when the paths object is made.
        ResetSingleton<AppPaths>();
        PageCollectionsObjects_ViewTable grid(nullptr, 0);
        PageCollectionsObjects_RowItem card(&grid, 316, true);
        card.SetData(0, ShowItemDataModel());
        EXPECT_EQ(card.UploadMenu(), nullptr);
        QTest::mouseClick(card.UploadButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return card.UploadMenu() && card.UploadMenu()->isVisible(); }));
        QStringList entries;
        for (QAction *action : card.UploadMenu()->actions()) {
            if (!action->isSeparator())
                entries << action->text();
        }
        EXPECT_EQ(entries, c.entries);
        card.UploadMenu()->hide();
        // A second click shows the same menu again.
        QMenu *menu = card.UploadMenu();
        QTest::mouseClick(card.UploadButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
        EXPECT_EQ(card.UploadMenu(), menu);
        menu->hide();
    }
    QFile::remove(AppDir + "mode_config.ini");
    ResetSingleton<AppPaths>();
}

TEST_F(AlbumContentsPage, UploadMenuEntriesOpenTheUploadWindowsThroughTheHub)
{
    OpenAlbum(QStringLiteral("客厅灵感"));
    QDir().mkpath(AppDir);
    QFile ini(AppDir + "mode_config.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nRUN_MODE=Dev\n");
    ini.close();
    ResetSingleton<AppPaths>();
    PageCollectionsObjects_ViewTable grid(nullptr, 0);
    PageCollectionsObjects_RowItem card(&grid, 316, true);
    card.SetData(0, ShowItemDataModel());
    card.slot_mbtn_file_upload_clicked();
    ASSERT_NE(card.UploadMenu(), nullptr);
    card.UploadMenu()->hide();
    auto trigger = [&](const QString &text) {
        for (QAction *action : card.UploadMenu()->actions()) {
            if (action->text() == text)
                action->trigger();
        }
    };
    const struct
    {
        const char *entry;
        int uiId;
    } cases[] = {
        {"上传MAX模型", UiDriverManager::UiUploadModelWindow},
        {"打开UE4模型上传工具", UiDriverManager::UiUE4UploadTool},
        {"打开UE4材质上传工具", UiDriverManager::UiUE4UploadMatTool},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(hub->GetUi(c.uiId), nullptr);
        trigger(QString::fromUtf8(c.entry));
        QWidget *window = hub->GetUi(c.uiId);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        window->hide();
    }
    // The SketchUp entry queues the picked files for the current album and
    // reloads the grid; nothing picked, nothing queued.
    const int queued = Albums()->GetUploadQueue().size();
    Voq_UserCollections_DataDriver::SetFilePicker([](const QString &, const QString &) { return QStringList(); });
    trigger(QStringLiteral("上传SKP模型"));
    EXPECT_EQ(Albums()->GetUploadQueue().size(), queued);
    for (int id : {int(UiDriverManager::UiUploadModelWindow), int(UiDriverManager::UiUE4UploadTool),
                   int(UiDriverManager::UiUE4UploadMatTool)})
        delete hub->GetUi(id);
    QFile::remove(AppDir + "mode_config.ini");
    ResetSingleton<AppPaths>();
}

TEST_F(AlbumContentsPage, ThePluginLinkUnpacksTheProgramsArchiveIntoEverySketchUpFolder)
{
    const QString roaming = home.path() + "/roaming";
    hub->SetRoamingDataDir(roaming);
    // The archive the build packs beside the program.
    const QString built = QCoreApplication::applicationDirPath() + "/../sk_plugin/export_thumb.rbz";
    ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
    const QString archive = PopupWindowToMakeThumb::PluginArchivePath();
    EXPECT_EQ(archive, AppDir + "sk_plugin/export_thumb.rbz");
    const struct
    {
        const char *name;
        bool archive;
        QStringList versions;   // SketchUp version folders made below roaming
        const char *message;
    } cases[] = {
        {"no archive", false, {"SketchUp 2017"}, "缩略图插件安装失败，原始文件已丢失"},
        {"no SketchUp folder", true, {}, "缩略图插件安装失败"},
        {"two versions", true, {"SketchUp 2017", "SketchUp 2018"}, "缩略图插件安装成功，请重启sketchup软件。"},
    };
    PageCollectionsObjects_ViewTable grid(nullptr, 0);
    PopupWindowToMakeThumb *popup = grid.ThumbHelp();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(roaming).removeRecursively();
        QDir(AppDir + "sk_plugin").removeRecursively();
        QDir().mkpath(roaming);
        for (const QString &version : c.versions)
            ASSERT_TRUE(QDir().mkpath(roaming + "/SketchUp/" + version));
        if (c.archive) {
            QDir().mkpath(AppDir + "sk_plugin");
            ASSERT_TRUE(QFile::copy(built, archive));
        }
        const int before = bubbles->count();
        popup->show();
        QTest::mouseClick(popup->PluginLink(), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return bubbles->count() == before + 1; }));
        EXPECT_EQ(Bubbles().last(), QString::fromUtf8(c.message));
        EXPECT_TRUE(popup->isHidden());
        for (const QString &version : c.versions) {
            const QString plugins = roaming + "/SketchUp/" + version + "/SketchUp/Plugins/";
            const bool installed = c.archive;
            EXPECT_EQ(QFile::exists(plugins + "export_thumb.rb"), installed) << version.toStdString();
            EXPECT_EQ(QFile::exists(plugins + "export_thumb/main.rb"), installed) << version.toStdString();
        }
    }
}

TEST_F(AlbumContentsPage, TheHelpLinkOpensTheArticleAndThePopupSitsUnderTheFirstCard)
{
    Browser browser;
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(scheme, &browser, "open");
    int living = 0;
    MainPageCollectionsObjects page(nullptr);
    page.resize(1000, 680);
    page.SetAlbum(OpenAlbum(QStringLiteral("客厅灵感"), &living));
    page.Reload();
    page.show();
    const QList<PageCollectionsObjects_RowItem *> cards = Cards(page.Grid(), 2);
    ASSERT_FALSE(cards.isEmpty());
    QTest::mouseClick(cards[0]->ThumbHelpButton(), Qt::LeftButton);
    PopupWindowToMakeThumb *popup = page.Grid()->ThumbHelp();
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }));
    const QPoint card = cards[0]->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(popup->geometry(), QRect(card.x() + 12, card.y() + 210, 180, 50));
    QTest::mouseClick(popup->HelpLink(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(browser.opened, QList<QUrl>({QUrl(QString::fromStdString(URL_FORUM_THREAD))}));
    EXPECT_TRUE(popup->isHidden());
    for (const char *scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace

#include "AlbumContentsPageTest.moc"
