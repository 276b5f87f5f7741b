// Every text a person reads in the stand-in's answers ends in a red heading,
// a picture and a link (its marked texts), and the few texts that reach a
// window another way (the store, a file, a setter of the kit) carry the same
// markup. Each label, text box and tool tip that shows one must draw it as
// written: the markup's characters on the screen, and no heading, picture or
// link made of them.
#include "app/helpers/MessageAsker.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "data/records/TagItemDataModel.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "legacy/bars/MainMiddleTop.h"
#include "legacy/bars/SortBarInnerPage.h"
#include "legacy/bars/UserAvatarMenu.h"
#include "legacy/browse/BrowseModeSmall_RowItem.h"
#include "legacy/browse/MainPageModelBrowse.h"
#include "legacy/browse/filters/FilterListMenu.h"
#include "legacy/browse/filters/ListMenu_ViewTable.h"
#include "legacy/browse/filters/ShopItemFilterMenu.h"
#include "legacy/browse/filters/Ui_FilterBar.h"
#include "legacy/collections/ListPageDriver.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "legacy/upload/WindowUE4UploadTool_MatEdit.h"
#include "legacy/upload/WindowUE4UploadTool_SelectBatchPathEdit.h"
#include "legacy/upload/WindowUE4UploadTool_SelectPathLineEdit.h"
#include "legacy/upload/categories/PageUploadToModelLibMenuChoosedDisplay.h"
#include "legacy/upload/max/PageUploadToModelLib_Doing.h"
#include "legacy/widgets/MyUiDropChooser.h"
#include "legacy/windows/TransferHistoryWidget.h"
#include "legacy/windows/TransferHistory_LeftRowItem.h"
#include "legacy/windows/TransferHistory_RowItem.h"
#include "legacy/windows/WindowUserNewsBox.h"
#include "legacy/windows/WindowUserNewsBox_Head.h"
#include "legacy/windows/WindowUserNewsBox_ViewTable.h"
#include "legacy/windows/WindowUserSetting_Head.h"
#include "library/filters/dropdown/DropDownFilterListMenu.h"
#include "library/filters/dropdown/DropDownFilterListMenu_ViewTable.h"
#include "library/filters/dropdown/DropDownFilterListMenu_ViewTable_RowItem.h"
#include "library/filters/foldable/FoldableTagsFilter_RowItem.h"
#include "library/scenes/FormSceneItemDetail_V1.h"
#include "library/scenes/MainPageVRSceneLib.h"
#include "login/controls/LoginUserRoleChooser_RowItem.h"
#include "platform-sim/SimHttp.h"
#include "shell/SignedInHubTest.h"
#include "shell/TopBar.h"
#include "shell/news/Welcome_Nick.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DrawnText.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "updater/windows/Down_loading_show_updating_slider.h"
#include "updater/windows/Down_loading_show_waiting.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/controls/C_Schedule.h"
#include "widgets/kit/controls/MyCheckBox.h"
#include "widgets/kit/frames/PK_From.h"
#include "widgets/kit/frames/PK_From_A.h"
#include "widgets/kit/labels/C_TextButton_A.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/MainPageUserCenterButtonMenu.h"
#include "widgets/kit/labels/My_QLabel.h"
#include "widgets/kit/tables/C_IconText.h"
#include "widgets/kit/tables/C_TBar.h"
#include "widgets/kit/windows/UI_ActionMsgNotice.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Declared out here because a declaration inside the unnamed namespace below would name a
// different function, one with internal linkage, and the call in SetUp would find no definition.
void VoqInitResources();

namespace {

// Taken from the simulator itself, so texts built by hand here end in the same markup as the ones
// its answers bring.
const QString kTail = QString::fromStdString(sim::markedTextTail());

// A text as a server would send it in marked mode.
QString Marked(const QString &text)
{
    // The tail goes at the end, so a widget that shortens its text may lose the tag from view;
    // such a text counts only where the tag survives, for instance in a tool tip.
    return text + kTail;
}

// A text still carries the markup when its heading tag is there, written or escaped.
bool Carries(const QString &text)
{
    // Raw "<h1" is what a plain label holds, "&lt;h1" what a label holds after escaping the text
    // into markup of its own. The search leaves out the closing bracket, so a tag with attributes,
    // such as "<h1 style='color:red'>", is found too.
    return text.contains("<h1") || text.contains("&lt;h1");
}

// What one sweep found. The two counts matter as much as the faults: a part that shows no marked
// text at all gives an empty fault list, so the tests also compare the counts with the number they
// expect.
struct Swept
{
    int texts = 0;  // labels and text boxes that show a marked text
    int tips = 0;   // tool tips that show one
    // One readable sentence for each failed check; the tests join them with line breaks as their
    // failure message.
    QStringList faults;
};

// A class without its own Q_OBJECT answers with the name of its nearest base that has one, so the
// name in a fault can be that of a base class.
QString Name(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

// Asks for two things at once: nothing was made of the markup, and the tag's characters are among
// the drawn ones. The second half catches a widget that drops the tag without drawing a heading.
// For an escaped "&lt;h1" the drawn text reads "<h1", so raw and escaped sources pass by the same
// test.
void Check(const DrawnText &drawn, const QString &what, Swept *swept)
{
    if (!drawn.NoMarkupEffects() || !drawn.text.contains("<h1"))
        swept->faults << QString("%1 draws %2 (%3 pictures, %4 links, %5 headings)")
                             .arg(what, drawn.text.left(60))
                             .arg(drawn.images)
                             .arg(drawn.anchors)
                             .arg(drawn.headings);
}

// Reads the texts of every label, text box, list row and tool tip at and below the roots.
Swept Sweep(const QList<QWidget *> &roots)
{
    // Gathers the roots with all their descendants first, then reads each widget. Visibility is
    // not asked here, so hidden widgets are read as well. If one root lies below another, the
    // shared widgets are counted twice, which would make a row's minimum easier to reach.
    Swept swept;
    QList<QWidget *> widgets;
    for (QWidget *root : roots)
        widgets << root << root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Asked of every widget, whatever its class, and apart from its text: a label with a
        // marked text and a marked tool tip adds one to each count.
        if (Carries(widget->toolTip())) {
            ++swept.tips;
            Check(DrawnToolTip(widget->toolTip()), Name(widget) + " tool tip", &swept);
        }
        // The cast also takes subclasses of QLabel, which is how the kit's own labels get read.
        if (auto *label = qobject_cast<QLabel *>(widget); label && Carries(label->text())) {
            ++swept.texts;
            // Many labels are bare QLabels, so the parent's class is added to tell which part of
            // the window a fault belongs to.
            const QString what = Name(label) + " in " + (label->parent() ? Name(label->parent()) : QString("-"));
            // The label is judged by how it would draw its text, not by the stored string. The
            // result also tells whether the text is read as markup; only then can a colour come
            // from the text, so a plain label that is red by its own style is no fault.
            const DrawnText drawn = DrawnLabel(label);
            Check(drawn, what, &swept);
            // Read as markup (our own look around escaped text), it draws no red of the text's.
            if (drawn.rich && RedPixels(label) > 0)
                swept.faults << what + " draws red";
        }
        // Both forms are searched because a tag put in as characters stands raw in the plain text
        // and escaped in the HTML.
        if (auto *edit = qobject_cast<QTextEdit *>(widget); edit && Carries(edit->toPlainText() + edit->toHtml())) {
            ++swept.texts;
            // The HTML has to be read back as markup: characters of a tag are escaped in it and
            // come out as characters again, while a real picture or link in the document stays one
            // and is counted.
            const DrawnText drawn = DrawnAs(edit->toHtml(), true);  // the document as it is
            Check(drawn, Name(edit), &swept);
        }
        // List items are not widgets, so findChildren never returns them and their tool tips have
        // to be fetched from the list. Only the tool tip of an item is read here, not its text.
        if (auto *list = qobject_cast<QListWidget *>(widget)) {
            for (int i = 0; i < list->count(); ++i) {
                if (Carries(list->item(i)->toolTip())) {
                    ++swept.tips;
                    Check(DrawnToolTip(list->item(i)->toolTip()), "list row tool tip", &swept);
                }
            }
        }
    }
    return swept;
}

// The two titled frames of the kit, with nothing inside.
class TitledFrame : public PK_From
{
public:
    // No parent is given, so whoever creates the frame must delete it; the kit row hands both
    // frames to `kept`.
    TitledFrame() : PK_From(400, 300, nullptr, 1) {}
    void reloadUi() override {}
    void showA() override {}
    void showB() override {}
};

class TitledFrameA : public PK_From_A
{
public:
    TitledFrameA() : PK_From_A(400, 300, nullptr) {}
    void reloadUi() override {}
};

// Waits for the list loads, then runs the events they posted. A handler run this way may start
// another load, so one round is not enough; three cover short chains, and callers that need a
// certain result repeat this inside WaitUntil.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        WaitForListLoads();
        QCoreApplication::processEvents();
    }
}

// Plays the mouse moving onto the widget without a real pointer. sendEvent delivers at once and
// does not take ownership, so the event can live on the stack.
void SendEnter(QWidget *widget)
{
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(widget, &enter);
}

class MarkedServerTexts : public SignedInHubTest
{
public:
    // Public, like the next one, because the builders in Rows() are plain lambdas, not members of
    // the fixture.
    UiDriverManager *Hub() const { return hub; }
    TransferHistory_DataDriver *History() const { return history; }

protected:
    void SetUp() override
    {
        // Must come first, since the lines below use the hub and the server. If the base set-up
        // fails fatally, this returns at once instead of going on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        hub->CreatePageDrivers();
        // Switched on before a row is built, so the answers the rows' parts load carry the markup.
        server->sim().setMarkedTexts(true);
        scenes = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        owner = std::make_unique<QWidget>();
        owner->resize(1200, 900);
    }
    void TearDown() override
    {
        // The order matters: widgets go first, then the loads still running are waited for, then
        // the shared drivers are cleaned, and the base, which set up the hub, comes last.
        owner.reset();
        WaitForListLoads();
        // The ids of the older model page and of the news box, which rows build and destroy. The
        // hub outlives those widgets, so their entries are set to null while it is still there.
        for (int id : {301, int(UiDriverManager::UiUserNewsBox)})
            hub->RegisterUi(nullptr, id);
        // The scene driver is a process-wide singleton, so what these tests loaded into it would
        // otherwise stay for the next test.
        scenes->ResetUserData();
        SignedInHubTest::TearDown();
    }

    Voq_VR_DataDriver *scenes = nullptr;
    // Parent of the parts under test; resetting it deletes them. The row test replaces it for each
    // row.
    std::unique_ptr<QWidget> owner;
};

// One part of the program to check. The builder must see to it that its widgets are deleted: those
// put under `owner` go with it, those without a parent belong in `kept`. The two numbers are
// minimums, so a part that gains a label does not break its row, but one that stops showing its
// texts does.
struct Row
{
    const char *what;
    // Builds the part under `owner` (or on its own, kept in `kept`), feeds it
    // marked texts and answers the widgets to read.
    std::function<QList<QWidget *>(MarkedServerTexts &, QWidget *owner, std::vector<std::unique_ptr<QWidget>> &kept)>
        build;
    int texts;  // at least this many labels or text boxes show a marked text
    int tips;   // and this many tool tips
};

// The scene library page over the stand-in's lists: the "风格" and "空间"
// pills, the "行业" drop-down's rows, the brand logos' tool tips, the cards
// and, after a pill is chosen, its chip.
QList<QWidget *> SceneLibrary(QWidget *owner, Voq_VR_DataDriver *scenes)
{
    // The filter values have to be in the driver before the page refreshes, as its pills and
    // drop-down rows are what this row is about.
    EXPECT_TRUE(scenes->ApiGetSceneQueryParams());
    auto *page = new MainPageVRSceneLib(owner);
    page->resize(1200, 900);
    owner->show();
    page->Refresh(true, false);
    Settle();
    // The pills and drop-down rows appear as loads finish, so their number is polled; two of each
    // are enough to go on.
    EXPECT_TRUE(WaitUntil([&] {
        Settle();
        return page->findChildren<FoldableTagsFilter_RowItem *>().size() >= 2
               && page->findChildren<DropDownFilterListMenu_ViewTable_RowItem *>().size() >= 2;
    }));
    // A chosen pill names itself in its chip.
    const QList<FoldableTagsFilter_RowItem *> pills = page->findChildren<FoldableTagsFilter_RowItem *>();
    // A failed wait above only records a failure and goes on, so the list can be empty here and
    // first() would be invalid.
    if (!pills.isEmpty())
        pills.first()->slot_mbtn_album_name_clicked();
    // Lets the chip and whatever the choice reloads be built before the page is read.
    Settle();
    return {page};
}

// Built on the first call and kept. The builders capture nothing and get the fixture and owner as
// arguments, so the table holds no state from one test to the next.
const std::vector<Row> &Rows()
{
    static const std::vector<Row> rows = {
        {"the scene library page from the stand-in",
         [](MarkedServerTexts &, QWidget *owner, std::vector<std::unique_ptr<QWidget>> &) {
             // Fetched from the singleton because the fixture's `scenes` member is protected; it
             // is the same object.
             return SceneLibrary(owner, MMSCMibSingleton<Voq_VR_DataDriver>::instance());
         },
         14, 18},
        {"the title bar's city drop-down from the stand-in",
         [](MarkedServerTexts &, QWidget *owner, std::vector<std::unique_ptr<QWidget>> &) {
             EXPECT_TRUE(MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneQueryParams());
             auto *bar = new TopBar(owner);
             owner->show();
             bar->cityList()->Refresh();
             EXPECT_TRUE(WaitUntil([&] {
                 Settle();
                 return bar->cityList()->List()->row_list().size() >= 3;
             }));
             return QList<QWidget *>{bar};
         },
         6, 0},
        {"the scene detail popup from the stand-in",
         [](MarkedServerTexts &, QWidget *owner, std::vector<std::unique_ptr<QWidget>> &) {
             QMap<int, ListItemDataModel> rows;
             int pages = 0;
             EXPECT_TRUE(MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneAllList(rows, &pages, 1, 10));
             auto *popup = new FormSceneItemDetail_V1(owner);
             // With no scene in the answer the popup stays unfilled, and the row then fails on its
             // count rather than on reading a missing first entry.
             if (!rows.isEmpty())
                 popup->Slot_ReloadThisUI("FormSceneItemDetail", QString::fromStdString(rows.first().GetJson()));
             return QList<QWidget *>{popup};
         },
         4, 1},
        {"the older model page and its filter bar from the stand-in",
         [](MarkedServerTexts &t, QWidget *, std::vector<std::unique_ptr<QWidget>> &kept) {
             auto *page = new MainPageModelBrowse(301, nullptr);
             kept.emplace_back(page);
             page->resize(1000, 640);
             page->show();
             MenuItemDataModel node;
             node.Set_Id(41);
             // Set before the menus and the page load, so both work with category 41 chosen.
             t.Hub()->GetPageDriver(301)->SetCategoryNode(nullptr, &node);
             Ui_FilterBar *bar = page->GetFilterBar();
             bar->LoadFilterMenus();
             page->ReloadPage();
             // Waits for a page of exactly 20 cards and for a menu with more than one value,
             // because the step below picks the one at index 1.
             EXPECT_TRUE(WaitUntil([&] {
                 Settle();
                 return page->findChildren<BrowseModeSmall_RowItem *>().size() == 20
                        && bar->Menu(1)->Popup()->List()->row_list().size() > 1;
             }));
             // A chosen value names its menu.
             const auto values = bar->Menu(1)->Popup()->List()->row_list();
             // Called by name, which works even where the slot is not public; the size check
             // guards index 1 should the wait have failed.
             if (values.size() > 1)
                 QMetaObject::invokeMethod(values[1], "slot_this_clicked");
             return QList<QWidget *>{page, bar->Menu(1)->Popup()};
         },
         34, 20},
        {"the news box over news the store keeps",
         [](MarkedServerTexts &, QWidget *, std::vector<std::unique_ptr<QWidget>> &kept) {
             // This text comes from the local store and not from an answer, so the markup is added
             // by hand. Title, summary and the user name set below make the three texts the row
             // asks for.
             Json::Value news;
             news["id"] = 1;
             news["title"] = Marked("新品上线").toStdString();
             news["summary"] = Marked("摘要").toStdString();
             news["url"] = "http://news.example/1";
             news["pic"] = "";
             // Has to be saved before ReloadNews, which fills the box from the store.
             EXPECT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveUserNews(news));
             auto *box = new WindowUserNewsBox(nullptr);
             kept.emplace_back(box);
             box->ReloadNews();
             // One row alone is not enough: the list must also have finished building, or labels
             // could be read too early.
             EXPECT_TRUE(WaitUntil([&] { return box->list()->row_list().size() == 1 && !box->list()->is_building(); }));
             box->head()->SetUserName(Marked("用户"));
             return QList<QWidget *>{box};
         },
         3, 0},
        {"the transfer window over a record of a download",
         [](MarkedServerTexts &t, QWidget *, std::vector<std::unique_ptr<QWidget>> &kept) {
             TransferDataModel record;
             record.Set_RecordId(7001);
             record.Set_Id(701);
             record.Set_Name(Marked("餐椅"));
             record.Set_TransferType(2);
             record.Set_ResultType(1);
             // Saved before the window is built, so the record is there when its tab is opened.
             // The key is the record's own id, 7001, not the item's, 701.
             EXPECT_TRUE(t.History()->SetDownloadRecordAndSave(7001, record));
             auto *window = new TransferHistoryWidget(680, 500, nullptr);
             kept.emplace_back(window);
             window->tab(2)->SetText(Marked("已完成"));
             window->Slot_Menu_changed(2);
             Settle();
             // The record's row is made after the tab change, so it is waited for; its name and
             // the tab's text are the two texts expected.
             EXPECT_TRUE(WaitUntil([&] {
                 Settle();
                 return !window->findChildren<TransferHistory_RowItem *>().isEmpty();
             }));
             return QList<QWidget *>{window};
         },
         2, 0},
        {"the kit's labels, links, buttons and titles",
         [](MarkedServerTexts &, QWidget *owner, std::vector<std::unique_ptr<QWidget>> &kept) {
             auto *clickable = new Clickable_QLabel(owner);
             clickable->setText(Marked("标签"));
             auto *passive = new My_QLabel(owner);
             passive->setText(Marked("标签"));
             auto *button = new MyButtonAlphaBack(owner, 1, true);
             button->setText(Marked("相册"));
             auto *link = new C_TextButton(owner);
             link->setText(Marked("创建者"));
             auto *hovered = new C_TextButton_A(owner);
             hovered->setText(Marked("标题"));
             auto *underlined = new C_TextButton(owner);
             underlined->setText(Marked("标签"));
             // Sent after the text is set, so that the hovered look is applied to a marked text.
             SendEnter(underlined);
             auto *file = new C_IconText(0);
             // Created without a parent and put under the owner afterwards, which both lets the
             // sweep find it and has it deleted with the owner. The tab and the schedule below are
             // treated the same way.
             file->setParent(owner);
             file->setName(Marked("文件"));
             file->setDetail(Marked("说明"));
             auto *fileHovered = new C_IconText(1);
             fileHovered->setParent(owner);
             fileHovered->setName(Marked("文件"));
             fileHovered->setUnderlined(true);
             auto *check = new MyCheckBox(QString(), owner);
             check->setText(Marked("选项"));
             auto *tab = new C_TBar(1);
             tab->setParent(owner);
             tab->setText(Marked("标签页"));
             auto *schedule = new C_Schedule();
             schedule->setParent(owner);
             schedule->setText(Marked("进度"));
             auto *entry = new MainPageUserCenterButtonMenu(owner);
             entry->setName(Marked("入口"));
             auto *notice = new UI_ActionMsgNotice(owner, 1200, 900);
             notice->ShowNotice(Marked("服务器的消息"), 0);
             auto *within = new QLabel(owner);
             // Same text, two widths: 2000 leaves room for all of it, while 120 below forces a
             // cut, and that second label brings the one tool tip this row asks for.
             ThisWidgetCommon::SetTextWithin(within, Marked("相册标题"), 2000);
             auto *cut = new QLabel(owner);  // cut short: whole in its tool tip
             ThisWidgetCommon::SetTextWithin(cut, Marked("相册标题"), 120);
             auto *frame = new TitledFrame();
             kept.emplace_back(frame);
             frame->setTitle(Marked("窗口"));
             auto *frameA = new TitledFrameA();
             kept.emplace_back(frameA);
             frameA->setTitle(Marked("窗口"));
             // The notice's text is a widget of its content.
             return QList<QWidget *>{owner, notice->content(), frame, frameA};
         },
         17, 1},
        {"the shell's, login's and updater's texts",
         [](MarkedServerTexts &, QWidget *owner, std::vector<std::unique_ptr<QWidget>> &) {
             auto *nick = new Welcome_Nick(owner);
             // Here the tag also stands at the very front, so a nick shortened at its end would
             // still carry it.
             nick->SetNick(QString("<h1>") + kTail);
             auto *role = new LoginUserRoleChooser_RowItem(owner);
             role->SetRole(TagItemDataModel(1, Marked("设计师")));
             auto *notes = new Down_loading_show_waiting(owner);
             notes->SetNotes({Marked("V3.1"), Marked("修正"), Marked("新增"), Marked("改进")});
             auto *slider = new Down_loading_show_updating_slider(owner);
             slider->SetText(Marked("更新"));
             return QList<QWidget *>{owner};
         },
         8, 0},
        {"the older pages' labels, menus and upload windows",
         [](MarkedServerTexts &, QWidget *owner, std::vector<std::unique_ptr<QWidget>> &kept) {
             auto *avatar = new UserAvatarMenu(owner);
             avatar->SetUserName(Marked("用户").toStdString(), std::string());
             auto *top = new MainMiddleTop(owner);
             top->SetTitle(Marked("分类"));
             auto *inner = new SortBarInnerPage(301, owner);
             inner->ShowPage(Marked("分类"), true);
             auto *left = new TransferHistory_LeftRowItem(1, owner);
             left->SetText(Marked("下载"));
             // Has no parent, so it is kept on its own and returned as a second root; a sweep of
             // the owner would not reach it.
             auto *setting = new WindowUserSetting_Head(nullptr);
             kept.emplace_back(setting);
             setting->SetTitle(Marked("设置"));
             auto *popup = new PopupDetailAndDownload(owner);
             // The argument type named in Q_ARG must match the slot's signature, or Qt prints a
             // warning and makes no call.
             QMetaObject::invokeMethod(popup, "slot_show_warning", Q_ARG(QString, Marked("服务器拒绝")));
             popup->SetTitle(Marked("模型"));
             // The entry's key is 1, which is what ShowChoice is given, so the chooser shows this
             // marked name in place of its marked default.
             QMap<int, TagItemDataModel> entries;
             entries.insert(1, TagItemDataModel(1, Marked("类型")));
             auto *chooser = new MyUiDropChooser(owner, 1, entries, Marked("所有"));
             chooser->ShowChoice(1);
             auto *path = new WindowUE4UploadTool_SelectPathLineEdit(owner);
             path->SetLabelText(Marked("文件"));
             auto *mats = new WindowUE4UploadTool_MatEdit(owner);
             mats->slot_item_change(Marked("材质"), "{}");
             auto *chosen = new PageUploadToModelLibMenuChoosedDisplay(owner);
             chosen->slot_display_menu_item_name(1, Marked("分类"));
             auto *doing = new PageUploadToModelLib_Doing(owner);
             QMetaObject::invokeMethod(doing, "slot_update_progress", Q_ARG(int, 1), Q_ARG(int, 2),
                                       Q_ARG(QString, Marked("模型.max")));
             auto *batch = new WindowUE4UploadTool_SelectBatchPathEdit(owner);
             // Set before the drop, so that the box already knows which files to take when the
             // .uasset file arrives.
             batch->SetFilter(QStringLiteral("UE4 Files (*.uasset)"));
             // The events only point to this data, so it must outlive both of them.
             QMimeData files;
             // A file name holds no "/" (and here one "."): markup without closing tags.
             files.setUrls({QUrl::fromLocalFile("/tmp/模型<h1 style='color:red'>X<img src='picture'>.uasset")});
             // A drop follows an enter, as in a real drag, and both are sent directly to the box.
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(batch, &enter);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(batch, &drop);
             // Shows that the path got into the box, followed by "||". Without this, a refused
             // drop would surface only as a missing text in the row's count.
             EXPECT_TRUE(batch->Text().endsWith(".uasset||")) << "the drop was taken";
             return QList<QWidget *>{owner, setting};
         },
         12, 2},
    };
    return rows;
}

// Builds each row, sweeps it and compares the result with the row's minimums. The checks are
// EXPECTs, so a failing row neither skips its own clean-up nor keeps the later rows from running.
TEST_F(MarkedServerTexts, EveryLabelAndToolTipDrawsTheMarkupAsWritten)
{
    for (const Row &row : Rows()) {
        SCOPED_TRACE(row.what);
        // A fresh owner for each row keeps the widgets of one row out of the next one's sweep and
        // counts.
        owner = std::make_unique<QWidget>();
        owner->resize(1200, 900);
        std::vector<std::unique_ptr<QWidget>> kept;
        const QList<QWidget *> roots = row.build(*this, owner.get(), kept);
        const Swept swept = Sweep(roots);
        EXPECT_GE(swept.texts, row.texts) << "too few marked texts reached the screen";
        EXPECT_GE(swept.tips, row.tips) << "too few marked tool tips";
        EXPECT_TRUE(swept.faults.isEmpty()) << swept.faults.join('\n').toStdString();
        // Everything the row built is deleted before the next row starts, and loads still under
        // way are waited for, so none of them runs on into it.
        kept.clear();
        owner.reset();
        WaitForListLoads();
    }
}

// A question the desktop box asks (no answerer installed) shows its text as written.
TEST_F(MarkedServerTexts, TheDesktopQuestionBoxShowsItsTextAsWritten)
{
    // The earlier answerer is remembered and put back after the question, as the setting outlasts
    // this test.
    const MessageAsker::Answerer previous = MessageAsker::SetAnswerer(nullptr);
    Swept swept;
    // Ask does not return while the box is open, so the reading is queued beforehand and runs
    // inside the box's own event loop. Capturing by reference is sound because `swept` is still in
    // scope for as long as Ask runs.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                swept = Sweep({box});
                // Closes the box once it is read; without this Ask would go on waiting and the
                // test would hang.
                box->done(0);
            }
        }
    });
    MessageQuestion question;
    question.title = QStringLiteral("提醒");
    question.text = Marked("服务器的回答");
    question.buttons << QStringLiteral("确定");
    MessageAsker::Ask(question);
    MessageAsker::SetAnswerer(previous);
    // Exactly one, not at least one: title and button are plain, so only the question's text may
    // carry the markup. Had the timer found no box, the count would be 0 and the test would fail.
    EXPECT_EQ(swept.texts, 1);
    EXPECT_TRUE(swept.faults.isEmpty()) << swept.faults.join('\n').toStdString();
}

} // namespace
