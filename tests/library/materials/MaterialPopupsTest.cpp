// The material detail popups and the collect dialog against the stand-in:
// value rules of the white and the dark popup, the picture chosen, the
// collect state, the detail link's schemes, and the groups of the dialog.
#include "library/materials/MaterialCentreFixture.h"

#include "app/helpers/ThisImageCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/materials/FormMatAddCollection.h"
#include "library/materials/FormMatItemDetail.h"
#include "library/materials/FormMatItemDetailAlpha.h"
#include "library/materials/PageMatCenterListView_RowItem.h"
#include "tools/layout-check/LayoutCheck.h"
#include "login/LoginErrorInfo.h"
#include "data/records/TransferDataModel.h"
#include "platform-sim/MaterialState.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/PictureLoads.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "usercenter/materials/UserCenterMatCollectionsListView_RowItem.h"
#include "usercenter/materials/UserCenterMatGroups_RowItem.h"
#include "usercenter/scenes/SceneLoadedListView_RowItem.h"
#include "usercenter/scenes/SceneTransferHistory_RowItem.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const int kSample = 7001;

// Records the addresses handed to the desktop.
class MaterialBrowser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class MaterialPopups : public MaterialCentreTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MaterialCentreTest::SetUp());
        for (const char *scheme : {"http", "https", "ftp", "file"})
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"http", "https", "ftp", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
        MaterialCentreTest::TearDown();
    }
    // A material of the centre with these members (as the server sends them).
    void AddSample(const std::function<void(Json::Value &)> &edit)
    {
        sim::SimMaterial m;
        m.json = sim::materialJson(kSample, "样品", 3, 1, 0);
        m.json["price"] = "88";
        edit(m.json);
        sim::addMaterial(server->sim(), m);
    }
    static QString Card(const char *extra = "")
    {
        return QString("{\"id\": %1%2}").arg(kSample).arg(extra);
    }
    // A picture of the cache, in two colours: the top left quarter red.
    static QString CachePicture(const QString &url)
    {
        const QString path = PictureCacheFile::LocalPath(url);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(0, 0, 20, 20, Qt::red);
        image.save(path, "PNG");
        return path;
    }
    std::string Origin() const { return server->origin(); }

    MaterialBrowser browser;
};

TEST_F(MaterialPopups, ValueRulesOfTheWhiteAndTheDarkPopup)
{
    const struct Case
    {
        const char *what;
        std::function<void(Json::Value &)> edit;
        QString whiteBrand, darkBrand;
        QString whiteStyle, darkStyle;
        QString whitePrice;
    } cases[] = {
        {"an official brand", [](Json::Value &j) { j["official_brand"] = 7; j["brand"] = "别名"; },
         "品牌演示", "品牌演示", "现代", "", "88"},
        {"no official brand: the white popup names the brand",
         [](Json::Value &j) { j["brand"] = "别名"; }, "别名", "暂无", "现代", "", "88"},
        {"unknown style, blank price", [](Json::Value &j) { j["style"] = 99; j["price"] = " "; }, "暂无", "暂无",
         "unknown", "", "暂无"},
    };
    auto *white = new FormMatItemDetail(owner.get());
    auto *dark = new FormMatItemDetailAlpha(owner.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(AddSample(c.edit));
        white->Slot_ReloadThisUI("FormMatItemDetail", Card());
        dark->Slot_ReloadThisUI("FormMatItemDetailAlpha", Card());
        EXPECT_EQ(white->MaterialId(), kSample);
        EXPECT_EQ(white->BrandLabel()->text(), c.whiteBrand);
        EXPECT_EQ(dark->BrandLabel()->text(), c.darkBrand);
        EXPECT_EQ(white->ValueLabels()[2]->text(), c.whiteStyle);
        // The dark popup's name, number, style and price come from the brand
        // number: none here ("number_id" absent), so they stay empty.
        EXPECT_EQ(dark->ValueLabels()[2]->text(), c.darkStyle);
        EXPECT_EQ(dark->NameLabel()->text(), "");
        EXPECT_EQ(white->ValueLabels()[5]->text(), c.whitePrice);
        EXPECT_EQ(white->ValueLabels()[5]->toolTip(), Qt::convertFromPlainText(c.whitePrice));
        const bool grey = c.whitePrice == QStringLiteral("暂无");
        EXPECT_EQ(white->ValueLabels()[5]->styleSheet().contains("font:14px"), grey);
        EXPECT_EQ(white->NameLabel()->text(), QStringLiteral("样品"));
        EXPECT_EQ(white->SizeLabel()->text(), QStringLiteral("暂无"));
        EXPECT_EQ(white->DetailLink()->text(), QStringLiteral("暂无"));
        // Next does nothing without a brand number.
        dark->Slot_btn_pic_next_clicked();
        EXPECT_FALSE(dark->InfoPanel()->isHidden());
        EXPECT_TRUE(dark->StoryLabel()->isHidden());
    }
    // Another key leaves the popups alone; a text that does not parse resets.
    white->Slot_ReloadThisUI("FormMatItemDetailAlpha", "{\"id\": 4001}");
    EXPECT_EQ(white->MaterialId(), kSample);
    white->Slot_ReloadThisUI("FormMatItemDetail", "{\"id\": ");
    EXPECT_EQ(white->MaterialId(), 0);
    EXPECT_EQ(white->NameLabel()->text(), "");
}

TEST_F(MaterialPopups, TheDarkPopupReadsTheBrandNumber)
{
    ASSERT_NO_FATAL_FAILURE(SignInAgain("brand", "brand123"));
    auto *dark = new FormMatItemDetailAlpha(owner.get());
    // The brand's first material (number 9001), on the last of its two pages.
    QMap<int, ListItemDataModel> rows;
    int pages = 0;
    ASSERT_TRUE(vr->ApiGetS_MaterialCenterList(&rows, &pages, 2));
    QString json;
    for (const ListItemDataModel &row : rows) {
        Json::Value material;
        ThisJsonCommon::Parse(row.GetJson(), &material);
        if (ThisJsonCommon::GetInt(material, "number_id") == 9001)
            json = QString::fromStdString(row.GetJson());
    }
    ASSERT_FALSE(json.isEmpty());
    dark->Slot_ReloadThisUI("FormMatItemDetailAlpha", json);
    EXPECT_EQ(dark->NumberId(), 9001);
    EXPECT_EQ(dark->NameLabel()->text(), QStringLiteral("定制1号"));
    EXPECT_EQ(dark->ValueLabels()[1]->text(), "BX-9001");
    EXPECT_EQ(dark->ValueLabels()[2]->text(), QStringLiteral("现代"));
    EXPECT_EQ(dark->ValueLabels()[5]->text(), "128");
    EXPECT_EQ(dark->BrandLabel()->text(), QStringLiteral("品牌演示"));
    EXPECT_TRUE(dark->StoryLabel()->text().startsWith(QStringLiteral("取材于天然石材")));
    dark->Slot_btn_pic_next_clicked();
    EXPECT_TRUE(dark->InfoPanel()->isHidden());
    EXPECT_FALSE(dark->StoryLabel()->isHidden());
    dark->Slot_btn_pic_next_clicked();
    EXPECT_FALSE(dark->InfoPanel()->isHidden());
    // Each show starts on the values.
    dark->Slot_btn_pic_next_clicked();
    dark->Slot_ReloadThisUI("FormMatItemDetailAlpha", json);
    EXPECT_FALSE(dark->InfoPanel()->isHidden());
    EXPECT_TRUE(dark->StoryLabel()->isHidden());
}

// The dark popup of a brand material: its rows stay above the collect button,
// nothing overlaps or is cut, and the next arrow keeps its place whether the
// values or the story show.
TEST_F(MaterialPopups, TheDarkPopupsRowsClearTheButtonAndItsArrowStays)
{
    ASSERT_NO_FATAL_FAILURE(SignInAgain("brand", "brand123"));
    QMap<int, ListItemDataModel> rows;
    int pages = 0;
    ASSERT_TRUE(vr->ApiGetS_MaterialCenterList(&rows, &pages, 1));
    ASSERT_FALSE(rows.isEmpty());
    owner->show();
    auto *dark = new FormMatItemDetailAlpha(owner.get());
    dark->show();
    dark->Slot_ReloadThisUI("FormMatItemDetailAlpha", QString::fromStdString(rows.first().GetJson()));
    ASSERT_GT(dark->NumberId(), 0);
    Settle();
    const QRect button = dark->CollectButton()->geometry();
    EXPECT_EQ(button.topLeft(), QPoint(515, 410));
    const QRect panel = dark->InfoPanel()->geometry();
    EXPECT_LT(panel.bottom(), button.top());
    const QStringList findings = LayoutCheck::Check(dark);
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
    const QRect nextWithValues = dark->NextButton()->geometry();
    EXPECT_LE(nextWithValues.right(), dark->width() - 1);
    dark->Slot_btn_pic_next_clicked();
    ASSERT_FALSE(dark->StoryLabel()->isHidden());
    Settle();
    EXPECT_EQ(dark->NextButton()->geometry(), nextWithValues);
    const QStringList storyFindings = LayoutCheck::Check(dark);
    EXPECT_TRUE(storyFindings.isEmpty()) << storyFindings.join('\n').toStdString();
}

TEST_F(MaterialPopups, ThePictureChosen)
{
    const std::string fileUrl = "/static/png/80x80/sample-large.png";
    const std::string fileName = "/static/png/40x40/sample-card.png";
    ASSERT_NO_FATAL_FAILURE(AddSample([&](Json::Value &j) { j["file_url"] = fileUrl; }));
    const QString large = QString::fromStdString(Origin() + fileUrl);
    const QString small = QString::fromStdString(Origin() + fileName);
    const QString card = Card(QString(", \"file_name\": \"%1\"").arg(small).toUtf8().constData());
    auto *white = new FormMatItemDetail(owner.get());

    // Nothing cached: the default stays until "file_url" arrives.
    white->Slot_ReloadThisUI("FormMatItemDetail", card);
    EXPECT_EQ(white->ShownPicture(), "");
    EXPECT_TRUE(WaitUntil([&] { return white->ShownPicture() == PictureCacheFile::LocalPath(large); }));
    EXPECT_FALSE(white->HasPictureDownloader());
    // "file_url" cached: shown, nothing fetched.
    server->sim().clearRequests();
    white->Slot_ReloadThisUI("FormMatItemDetail", card);
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(white->ShownPicture(), PictureCacheFile::LocalPath(large));
    EXPECT_FALSE(white->HasPictureDownloader());
    // Only "file_name" cached: that one at once, then "file_url".
    QFile::remove(PictureCacheFile::LocalPath(large));
    const QString smallPath = CachePicture(small);
    white->Slot_ReloadThisUI("FormMatItemDetail", card);
    EXPECT_TRUE(WaitUntil([&] { return white->ShownPicture() == smallPath; }));
    EXPECT_TRUE(WaitUntil([&] { return white->ShownPicture() == PictureCacheFile::LocalPath(large); }));
    // A failed detail: the default picture, nothing fetched.
    server->sim().addFault("/rest/material/api/detail/" + std::to_string(kSample), StatusFault(500, "{}"));
    white->Slot_ReloadThisUI("FormMatItemDetail", card);
    EXPECT_EQ(white->ShownPicture(), "");
    EXPECT_FALSE(white->HasPictureDownloader());
    EXPECT_EQ(white->NameLabel()->text(), "");
}

// Cached pictures are read and decoded on workers: the popup and the cards
// have answered (what they showed still showing, a tag's icon hidden) before
// their pictures arrive.
TEST_F(MaterialPopups, CachedPicturesArriveAfterThePopupAndTheCardsAnswered)
{
    const std::string fileUrl = "/static/png/40x40/held-sample.png";
    ASSERT_NO_FATAL_FAILURE(AddSample([&](Json::Value &j) { j["file_url"] = fileUrl; }));
    const QString url = QString::fromStdString(Origin() + fileUrl);
    CachePicture(url);
    // The tag list and its icons, as the sign-in fetches them.
    Voq_VR_DataDriver *vr = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    ASSERT_TRUE(vr->ApiGetTagList());
    vr->DownloadTagIcons();
    const QString icon =
        Voq_VR_DataDriver::TagIconPath(QString::fromStdString(vr->GetJson("tag/api/list", "1").get("pic", "").asString()));
    ASSERT_TRUE(WaitUntil([&] { return !icon.isEmpty() && QFileInfo(icon).isFile(); }));
    QImage iconPicture;
    ASSERT_TRUE(iconPicture.load(icon));

    auto *popup = new FormMatItemDetail(owner.get());
    UserCenterMatCollectionsListView_RowItem collected(nullptr);
    PageMatCenterListView_RowItem tagged(nullptr);
    ListItemDataModel item;
    item.Set_Id(kSample);
    item.Set_Name("样品");
    item.SetJson(QString(R"({"id":%1,"file_name":"%2","tag":1})").arg(kSample).arg(url).toStdString());
    auto redCorner = [](const QLabel *label) {
        const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
        return !shown.isNull() && shown.pixelColor(shown.width() / 8, shown.height() / 8) == QColor(Qt::red);
    };
    const QImage popupBefore = popup->Picture()->pixmap(Qt::ReturnByValue).toImage();
    const QImage collectedBefore = collected.Picture()->pixmap(Qt::ReturnByValue).toImage();
    {
        transfertest::PoolHold hold;
        popup->Slot_ReloadThisUI("FormMatItemDetail", Card());
        collected.SetItemData(0, item);
        tagged.SetItemData(item);
        EXPECT_FALSE(popup->HasPictureDownloader());
        EXPECT_EQ(popup->Picture()->pixmap(Qt::ReturnByValue).toImage(), popupBefore);
        EXPECT_FALSE(collected.HasDownloader());
        EXPECT_EQ(collected.Picture()->pixmap(Qt::ReturnByValue).toImage(), collectedBefore);
        ASSERT_NE(tagged.TagPicture(), nullptr);
        EXPECT_FALSE(tagged.TagPicture()->isVisibleTo(&tagged));
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_TRUE(redCorner(popup->Picture()));
    EXPECT_TRUE(redCorner(collected.Picture()));
    EXPECT_TRUE(tagged.TagPicture()->isVisibleTo(&tagged));
    EXPECT_EQ(tagged.TagPicture()->size(), iconPicture.size());
    EXPECT_EQ(tagged.TagPicture()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32),
              iconPicture.convertToFormat(QImage::Format_RGB32));
}

TEST_F(MaterialPopups, TheTiledBrandsPicture)
{
    const std::string fileUrl = "/static/png/40x40/tiles-sample.png";
    ASSERT_NO_FATAL_FAILURE(AddSample([&](Json::Value &j) { j["file_url"] = fileUrl; }));
    CachePicture(QString::fromStdString(Origin() + fileUrl));
    const struct Case
    {
        const char *account;
        const char *password;
        bool tiled;
    } cases[] = {{"brand", "brand123", false}, {"tiles", "tiles123", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account);
        ASSERT_NO_FATAL_FAILURE(SignInAgain(c.account, c.password));
        auto *dark = new FormMatItemDetailAlpha(owner.get());
        // Read, tiled and scaled on a worker: the popup has answered before.
        const QImage before = dark->Picture()->pixmap(Qt::ReturnByValue).toImage();
        {
            transfertest::PoolHold hold;
            dark->Slot_ReloadThisUI("FormMatItemDetailAlpha", Card());
            EXPECT_EQ(dark->Picture()->pixmap(Qt::ReturnByValue).toImage(), before);
        }
        ASSERT_TRUE(SettlePictureLoads());
        const QImage shown = dark->Picture()->pixmap(Qt::ReturnByValue).toImage();
        ASSERT_EQ(shown.width(), FormMatItemDetail::PictureSize);
        // At a quarter of the width, one picture is still red there; three
        // in a row are white (the second half of the first tile).
        const QColor at = shown.pixelColor(shown.width() / 4, shown.height() / 12);
        EXPECT_EQ(at.red() > 200 && at.green() < 60, !c.tiled) << at.name().toStdString();
        delete dark;
    }
}

TEST_F(MaterialPopups, CollectStateAndTheButton)
{
    ASSERT_NO_FATAL_FAILURE(AddSample([](Json::Value &) {}));
    auto *white = new FormMatItemDetail(owner.get());
    QSignalSpy shows(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName);
    const struct Step
    {
        const char *what;
        QString card;
        bool collected;
        bool buttonShown;
    } steps[] = {
        {"collected", Card(", \"isCollected\": true"), true, true},
        {"neither key keeps the last state", Card(), true, true},
        {"not collected", Card(", \"isCollected\": false"), false, true},
        {"a row of the user's group", Card(", \"from_coll\": true"), false, false},
        {"the card again", Card(", \"isCollected\": false"), false, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        white->Slot_ReloadThisUI("FormMatItemDetail", step.card);
        EXPECT_EQ(white->IsCollected(), step.collected);
        EXPECT_EQ(!white->CollectButton()->isHidden(), step.buttonShown);
    }
    // Not collected: the collect dialog for this material.
    white->slot_btn_operation_clicked();
    ASSERT_EQ(shows.count(), 1);
    EXPECT_EQ(shows.at(0).at(0).toString(), "FormMatAddCollection");
    EXPECT_EQ(shows.at(0).at(1).toString(), QString::number(kSample));
    // Collected: uncollected at once, the popup stays; a refusal keeps the look.
    white->Slot_ReloadThisUI("FormMatItemDetail", "{\"id\": 5001, \"isCollected\": true}");
    server->sim().addFault("/rest/material/api/coll/5001", StatusFault(500, "{}"));
    white->slot_btn_operation_clicked();
    EXPECT_TRUE(white->IsCollected());
    white->slot_btn_operation_clicked();
    EXPECT_FALSE(white->IsCollected());
    EXPECT_EQ(server->sim().requestsTo("/rest/material/api/coll/5001").back().method, "DELETE");
    EXPECT_EQ(shows.count(), 1);
}

TEST_F(MaterialPopups, DetailLinksOpenOnlyWebPages)
{
    const struct Case
    {
        const char *url;
        bool opened;
        const char *shown;
    } cases[] = {
        {"http://www.example.com/m.html", true, "<u>查看</u>"},
        {"https://www.example.com/m.html", true, "<u>查看</u>"},
        {"ftp://files.example.com/m.pdf", false, "<u>查看</u>"},
        {"file:///etc/passwd", false, "<u>查看</u>"},
        {"http://", false, "<u>查看</u>"},
        {"  ", false, "暂无"},
    };
    auto *white = new FormMatItemDetail(owner.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        ASSERT_NO_FATAL_FAILURE(AddSample([&](Json::Value &j) { j["click_url"] = c.url; }));
        white->Slot_ReloadThisUI("FormMatItemDetail", Card());
        EXPECT_EQ(white->DetailLink()->text(), QString::fromUtf8(c.shown));
        browser.opened.clear();
        white->slot_detail_url_clicked();
        EXPECT_EQ(browser.opened.size(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_EQ(browser.opened.value(0), QUrl(c.url));
        }
    }
}

TEST_F(MaterialPopups, CollectDialogGroups)
{
    auto *dialog = new FormMatAddCollection(owner.get());
    QSignalSpy closes(dialog, &FormMyDialogBase::signal_close_clicked);
    const std::string collect = "/rest/material/api/coll/";
    const struct Case
    {
        const char *what;
        const char *groups;   // the reply of the user's groups
        QString args;
        QStringList names;
        int choose;           // index chosen before "确定"
        std::string target;   // the collect request
        std::string gid;
    } cases[] = {
        {"the demo groups: 默认分组 listed second", nullptr, "4001", {"默认分组", "客厅材质"}, 0,
         collect + "4001", "301"},
        {"repeated names: the later one", R"([{"id": 11, "name": "甲"}, {"id": 12, "name": "甲"}])", "4002",
         {"甲", "甲"}, 0, collect + "4002", "12"},
        {"默认分组 listed third",
         R"([{"id": 21, "name": "乙"}, {"id": 22, "name": "丙"}, {"id": 23, "name": "默认分组"}, {"id": 24, "name": "丁"}])",
         "4003", {"默认分组", "乙", "丙", "丁"}, 2, collect + "4003", "22"},
        {"an id that is no number", nullptr, "4x", {"默认分组", "客厅材质"}, 1, collect + "0", "302"},
        {"no group", "[]", "4004", {}, 0, collect + "4004", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.groups)
            server->sim().addFault("/rest/material/api/group/mine",
                                   BodyFault(std::string("{\"results\": ") + c.groups + "}"));
        ASSERT_TRUE(vr->ApiGetMyMaterialGroups());
        dialog->Slot_ReloadThisUI("FormMatAddCollection", c.args);
        EXPECT_EQ(dialog->GroupNames(), c.names);
        EXPECT_EQ(dialog->GroupChooser()->count(), c.names.size());
        dialog->GroupChooser()->setCurrentIndex(c.choose);
        const int before = closes.count();
        server->sim().clearRequests();
        dialog->okButton()->clicked();
        const auto sent = server->sim().requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].target, c.target);
        EXPECT_EQ(sent[0].param("gid"), c.gid);
        EXPECT_EQ(closes.count(), before + 1) << "closed whatever the answer";
    }
    // "取消" sends nothing and closes.
    dialog->Slot_ReloadThisUI("FormMatAddCollection", "4001");
    server->sim().clearRequests();
    const int before = closes.count();
    dialog->cancelButton()->clicked();
    EXPECT_TRUE(server->sim().requests().empty());
    EXPECT_EQ(closes.count(), before + 1);
}

// What a label puts on the screen: its text, or the text its markup renders.
QString ShownText(const QLabel *label)
{
    const Qt::TextFormat format = label->textFormat();
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Server texts with markup in them (a refusal, a brand, a material or scene
// name) show as written in the boxes, the login error line, the material
// centre and the user centre's cards.
TEST_F(MaterialPopups, MarkupInServerTextsShowsAsWritten)
{
    const QString reply = QStringLiteral("<b>x</b>&amp;");
    const QString name = QStringLiteral("<i>x</i>");
    MyMsgBox box(400, 240, nullptr);
    box.setText(QStringLiteral("下载场景"), reply);
    MyMsgBox_A boxA(400, 188, nullptr);
    boxA.setText(QStringLiteral("下载场景"), reply, name);
    QWidget form;
    auto *errorLine = new LoginErrorInfo(&form);
    errorLine->ShowError(reply);
    ASSERT_NO_FATAL_FAILURE(AddSample([&](Json::Value &j) { j["brand"] = reply.toStdString(); }));
    auto *popup = new FormMatItemDetail(owner.get());
    popup->Slot_ReloadThisUI("FormMatItemDetail", Card());
    ListItemDataModel item;
    item.Set_Name(name);
    PageMatCenterListView_RowItem card(nullptr);
    card.SetItemData(item);
    SceneLoadedListView_RowItem loadedScene(nullptr);
    loadedScene.SetItemData(0, item);
    SceneTransferHistory_RowItem transfer(1, nullptr);
    TransferDataModel record;
    record.Set_ExpandJson(QStringLiteral("{\"name\": \"%1\"}").arg(name).toStdString());
    transfer.SetData(0, record);
    UserCenterMatGroups_RowItem group(nullptr);
    ListItemDataModel groupItem;
    groupItem.Set_Id(5);
    groupItem.Set_Name(name);
    group.SetItemData(0, groupItem);
    UserCenterMatCollectionsListView_RowItem collected(nullptr);
    collected.SetItemData(0, item);

    const struct
    {
        const char *what;
        const QLabel *label;
        QString written;
    } cases[] = {
        {"message box", box.messageLabel(), reply},
        {"two-line box, first line", boxA.firstLabel(), reply},
        {"two-line box, second line", boxA.secondLabel(), name},
        {"login error line", errorLine, reply},
        {"popup brand value", popup->BrandLabel(), reply},
        {"material card name", card.NameLabel(), name},
        {"downloaded scene name", loadedScene.NameLabel(), name},
        {"transferred scene name", transfer.NameLabel(), name},
        {"material group name", group.NameLabel(), name},
        {"collected material name", collected.NameLabel(), name},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownText(c.label), c.written);
    }
    // Their tool tips, which take markup whenever a text looks like it, too.
    for (const auto &c : cases) {
        if (c.label->toolTip().isEmpty())
            continue;
        SCOPED_TRACE(c.what);
        QTextDocument tip;
        tip.setHtml(c.label->toolTip());
        EXPECT_EQ(tip.toPlainText(), c.written);
    }
    for (const QLabel *label : {popup->BrandLabel(), card.NameLabel(), loadedScene.NameLabel(),
                                transfer.NameLabel(), group.NameLabel(), collected.NameLabel()})
        EXPECT_FALSE(label->toolTip().isEmpty());
}

} // namespace

#include "MaterialPopupsTest.moc"
