// The older bars and small widgets, each built as its creator would with the
// creator's first call: the mini window's keyword box, the rolling message
// line over the stand-in's messages, the third-level category bar and the
// side category menu over a category tree of a catalogue page's driver, the
// toggles, the login source chooser, the placeholder pages, the bordered
// frame and the loading button. What they send is printed on standard output
// as GBK lines "Class|what" (for tools/legacy-road.sh).
#include "GalleryOutput.h"
#include "GalleryRegistry.h"

#include "app/MMSCMibSingleton.h"
#include "data/records/MenuItemDataModel.h"
#include "data/records/ShowItemDataModel.h"
#include "drivers/news/RollMessages_DataDriver.h"
#include "legacy/bars/HorizontalBarFilterMenu.h"
#include "legacy/bars/HorizontalBar_ViewTable.h"
#include "legacy/bars/HorizontalBar_ViewTable_RowItem.h"
#include "legacy/bars/SideMemuSortBar.h"
#include "legacy/bars/SideMenuHubRelay.h"
#include "legacy/bars/Ui_KeySearcher.h"
#include "legacy/bars/Ui_RollMessageDisplay.h"
#include "legacy/buttons/Ui_ButtonLoadingNow.h"
#include "legacy/buttons/Ui_GroupButton.h"
#include "legacy/buttons/Ui_GroupButton_Type_B.h"
#include "legacy/buttons/Ui_LoginSourceChooser.h"
#include "legacy/buttons/Ui_MyGifButton.h"
#include "legacy/buttons/Ui_Tick_Chooser.h"
#include "legacy/collections/ListPageDriver.h"
#include "legacy/placeholders/MainPageArchitecture.h"
#include "legacy/placeholders/MainPageDownloadModel.h"
#include "legacy/placeholders/MainPageTemplet.h"
#include "legacy/widgets/Ui_BorderWidgetFrame.h"
#include "shell/UiDriverManager.h"
#include "tools/category-tree/MyModelCategoryTree.h"
#include "widgets/kit/buttons/My_button.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTextCodec>

#include <cstdio>

namespace {

// Gives an entry a light, parentless window of the asked size. The makers parent their widgets to
// it, directly or through a band or bar, so those go when the host is deleted, and whoever
// receives the returned host owns the whole set.
QWidget *BarsHost(int w, int h)
{
    auto *host = new QWidget;
    host->resize(w, h);
    // Without this the host would show its parent's background, not its own palette colour,
    // whenever it is placed inside another widget.
    host->setAutoFillBackground(true);
    // A copy is changed and set back, so that roles other than Window keep the values the host
    // already had.
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, QColor(245, 247, 249));
    host->setPalette(palette);
    // The program's own font: the system's message font at 12 pixels.
    QFont font = host->font();
    // Pixels, not points, keep the text the same height whatever the screen's DPI. Children
    // inherit this font unless they set one of their own, so it must be on the host for the
    // widgets under it to be laid out as in the program.
    font.setPixelSize(12);
    host->setFont(font);
    return host;
}

// ----- the keyword box -----------------------------------------------------------------
// The mini window's title bar holds it on a dark band; a search prints the
// keyword and shows a result count (the keyword's length x 7, the gallery's
// stand-in for the hub's count), whose link prints the page asked for.
QWidget *MakeSearcher(const QStringList &)
{
    QWidget *host = BarsHost(340, 110);
    auto *band = new QWidget(host);
    band->setGeometry(0, 0, 340, 47);
    // The band is a child widget, and a plain child paints no background by itself: without this
    // the host's light colour would show through and the dark palette set below would have no
    // effect.
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, QColor(28, 37, 52));
    band->setPalette(palette);
    auto *searcher = new Ui_KeySearcher(band);
    searcher->move(20, 10);
    // Both handlers below share this one string through a copied pointer, because a local would be
    // gone once the function returns. It is freed when the searcher is destroyed, after which
    // neither signal can be sent any more.
    auto *keyword = new QString;
    QObject::connect(searcher, &QObject::destroyed, [keyword] { delete keyword; });
    // Only remembers the text. The search handler reads the last text announced here, which is an
    // empty string if OK is clicked before any change was signalled.
    QObject::connect(searcher, &Ui_KeySearcher::signal_search_key_changed, [keyword](QString text) { *keyword = text; });
    QObject::connect(searcher, &Ui_KeySearcher::signal_click_btn_ok, searcher, [searcher, keyword] {
        gallery::Print("Ui_KeySearcher", "search " + keyword->simplified());
        // The count uses the simplified keyword, with outer blanks cut and inner runs reduced to
        // one: "  red   sofa " becomes "red sofa", 8 characters, so 56 results. A keyword of
        // blanks alone gives 0.
        searcher->slot_show_result_list(keyword->simplified().size() * 7, 3);
    });
    QObject::connect(searcher, &Ui_KeySearcher::signal_result_btn_clicked,
                     [](int page) { gallery::Print("Ui_KeySearcher", QString("result page %1").arg(page)); });
    return host;
}

// ----- the rolling message line -----------------------------------------------------
QWidget *MakeTicker(const QStringList &)
{
    // Asked for before the line is built and set rolling. Nothing in this function hands messages
    // to the ticker, so the shared driver instance is the link between the two.
    MMSCMibSingleton<RollMessages_DataDriver>::instance()->ApiGetRollMessages();
    QWidget *host = BarsHost(380, 44);
    auto *ticker = new Ui_RollMessageDisplay(host);
    ticker->move(10, 12);
    ticker->SetRolling(true);
    return host;
}

// ----- categories -------------------------------------------------------------------

MenuItemDataModel *Node(MenuItemDataModel *parent, int id, const QString &name)
{
    // Builds one category and ties it to its parent in both directions, so the tree can be walked
    // up as well as down. Parents have to be made before their children, since the level is worked
    // out from the parent.
    auto *node = new MenuItemDataModel;
    node->Set_Id(id);
    node->Set_Name(name);
    // A node without a parent starts at 0. In FurnitureTree that gives 0 for the root, 1 for 家具, 2
    // for 沙发座椅 and 3 for the names in the strip.
    node->Set_Level(parent ? parent->Get_Level() + 1 : 0);
    node->Set_Parent(parent);
    // The root has no parent to be added to. Other nodes are added last, when their id, name and
    // level are already set.
    if (parent)
        parent->AddChild(node);
    return node;
}

// A second-level category of the furniture catalogue (page 301) whose
// children's names make a strip of 900 pixels (45 characters), or, with
// "narrow", of 34 characters (no move buttons).
MenuItemDataModel *FurnitureTree(bool narrow)
{
    // The root has id 0 and no name. The function returns the 沙发座椅 node, not this one; the levels
    // above it are reached through the parent links.
    MenuItemDataModel *root = Node(nullptr, 0, QString());
    MenuItemDataModel *home = Node(root, 10, QStringLiteral("家具"));
    MenuItemDataModel *seats = Node(home, 100, QStringLiteral("沙发座椅"));
    // The narrow list is the first 11 names of the full one; the last four add 4 + 3 + 2 + 2
    // characters, 34 + 11 = 45. The full strip's 900 pixels exceed the 842 that MakeCategoryBar
    // gives the bar, so changing names here can change whether the strip has to move.
    const QStringList names = narrow ? QStringList{QStringLiteral("单人沙发"), QStringLiteral("双人沙发"),
                                                   QStringLiteral("三人沙发"), QStringLiteral("转角沙发"),
                                                   QStringLiteral("贵妃椅"), QStringLiteral("休闲椅"),
                                                   QStringLiteral("餐椅"), QStringLiteral("吧椅"),
                                                   QStringLiteral("办公椅"), QStringLiteral("儿童椅"),
                                                   QStringLiteral("摇椅")}
                                     : QStringList{QStringLiteral("单人沙发"), QStringLiteral("双人沙发"),
                                                   QStringLiteral("三人沙发"), QStringLiteral("转角沙发"),
                                                   QStringLiteral("贵妃椅"), QStringLiteral("休闲椅"),
                                                   QStringLiteral("餐椅"), QStringLiteral("吧椅"),
                                                   QStringLiteral("办公椅"), QStringLiteral("儿童椅"),
                                                   QStringLiteral("摇椅"), QStringLiteral("懒人沙发"),
                                                   QStringLiteral("沙发床"), QStringLiteral("脚凳"), QStringLiteral("凳子")};
    int id = 1000;
    // The id is raised before use, so the names get 1001 to 1011 in the narrow list and 1001 to
    // 1015 in the full one. A name has the same id in both, and none meets the 0, 10 or 100 used
    // above.
    for (const QString &name : names)
        Node(seats, ++id, name);
    return seats;
}

// Connects the rows the strip holds at this moment; rows made later need another call. Each call
// adds new connections, so running it twice over the same rows would print one click twice.
void PrintRowClicks(HorizontalBarFilterMenu *bar)
{
    for (QWidget *row : bar->Strip()->row_list()) {
        // The list holds plain widgets. The cast gives null for one that is not a category row,
        // and such a widget is passed over.
        auto *item = qobject_cast<HorizontalBar_ViewTable_RowItem *>(row);
        if (!item)
            continue;
        QObject::connect(item, &HorizontalBar_ViewTable_RowItem::signal_this_clicked,
                         [](int page, int id, MenuItemDataModel *node) {
                             // A click may come without a node, and then the name is printed
                             // empty. The name is filled in last, so a percent sign in it cannot
                             // be taken for a placeholder.
                             gallery::Print("HorizontalBarFilterMenu", QString("clicked page %1 category %2 %3")
                                                                  .arg(page)
                                                                  .arg(id)
                                                                  .arg(node ? node->GetName() : QString()));
                         });
    }
}

// [narrow]: the bar of page 301 over its driver's current node.
QWidget *MakeCategoryBar(const QStringList &args)
{
    // The drivers have to be created first: the result of GetPageDriver(301) is used at once, with
    // no check for null.
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->CreatePageDrivers();
    // With no argument value(0) is an empty string, so the full list is the default; words other
    // than "narrow" give it too. The node is in place before the bar is built and loaded.
    hub->GetPageDriver(301)->SetCategoryNode(nullptr, FurnitureTree(args.value(0) == "narrow"));
    // Leaves a 10 pixel margin around the bar: 10 + 842 + 10 = 862 wide and 10 + 33 + 10 = 53
    // high.
    QWidget *host = BarsHost(862, 53);
    auto *bar = new HorizontalBarFilterMenu(301, host, 0);
    bar->setGeometry(10, 10, 842, 33);
    // The flag prints as 1 or 0. The same signal is the cue for connecting the rows, so the click
    // lines depend on it being sent.
    QObject::connect(bar->Strip(), &HorizontalBar_ViewTable::signal_is_show_move_button, bar, [bar](bool shown) {
        gallery::Print("HorizontalBarFilterMenu",
                       QString("strip %1 move buttons %2").arg(bar->Strip()->width()).arg(shown));
        PrintRowClicks(bar);
    });
    // After the bar's own move: where the strip stands now.
    for (My_button *button : {bar->LeftButton(), bar->RightButton()}) {
        // Qt calls directly connected slots in the order they were connected, so this one runs
        // after those the bar attached to the click in its constructor, and the x it prints is the
        // one they left.
        QObject::connect(button, &My_button::clicked, bar, [bar, button] {
            gallery::Print("HorizontalBarFilterMenu", QString("%1 strip x %2")
                                                 .arg(button == bar->LeftButton() ? "left" : "right")
                                                 .arg(bar->Strip()->x()));
        });
    }
    // Has to stay after the connections: if the load itself sends signal_is_show_move_button, an
    // earlier call would lose that line and leave the rows without their click printers.
    bar->Reload();
    return host;
}

// The side menu of "我的模型" (page 314) over the user's own categories:
// 客厅 > 沙发 > 布艺沙发 and a few more.
QWidget *MakeSideMenu(const QStringList &)
{
    // Each row is id, parent id, name, with 0 as the parent of a top category. So 客厅 (1) holds 沙发,
    // 茶几 and 电视柜, 沙发 (2) holds 布艺沙发 and 皮沙发, 卧室 (6) holds 床 and 衣柜, and 厨房, 卫浴 and 灯具 have no
    // children. The tree is loaded before the menu that shows it is made.
    LoadMyModelCategoryTree({{1, 0, "客厅"},  {2, 1, "沙发"},     {3, 2, "布艺沙发"}, {4, 2, "皮沙发"}, {5, 1, "茶几"},
                             {6, 0, "卧室"},  {7, 6, "床"},       {8, 0, "厨房"},     {9, 0, "卫浴"},  {10, 0, "灯具"},
                             {11, 1, "电视柜"}, {12, 6, "衣柜"}});
    QWidget *host = BarsHost(210, 604);
    auto *menu = new SideMemuSortBar(host, 314);
    menu->setGeometry(10, 10, 190, 584);
    menu->ReloadCurrentPage(QStringLiteral("分类"));
    // Connected after the first load, so a change signalled during that call is not printed. The
    // relay is shared and can outlive the menu; naming the menu as context ends the connection
    // with it. The handler does not filter by page.
    QObject::connect(SideMenuHubRelay::instance(), &SideMenuHubRelay::signal_sort_bar_menu_change, menu, [](int page, QString title, bool back) {
        gallery::Print("SideMemuSortBar", QString("level page %1 %2 back %3").arg(page).arg(title).arg(back));
    });
    return host;
}

// ----- buttons --------------------------------------------------------------------

void PrintToggle(const char *className, int id, int state)
{
    // The state is printed as the bare number the widget sent, for example "id 7 state 1".
    gallery::Print(className, QString("id %1 state %2").arg(id).arg(state));
}

QWidget *MakeGroupButton(const QStringList &)
{
    QWidget *host = BarsHost(200, 60);
    auto *group = new Ui_GroupButton(host);
    group->setGeometry(0, 0, 200, 60);
    QObject::connect(group, &Ui_GroupButton::signal_btn_clicked,
                     [](int index) { gallery::Print("Ui_GroupButton", QString("index %1").arg(index)); });
    return host;
}

QWidget *MakeTypeB(const QStringList &)
{
    QWidget *host = BarsHost(120, 50);
    auto *toggle = new Ui_GroupButton_Type_B(host, 7);
    toggle->move(20, 15);
    QObject::connect(toggle, &Ui_GroupButton_Type_B::signal_btn_clicked,
                     [](int id, int state) { PrintToggle("Ui_GroupButton_Type_B", id, state); });
    return host;
}

QWidget *MakeTick(const QStringList &)
{
    QWidget *host = BarsHost(140, 40);
    auto *tick = new Ui_Tick_Chooser(host, 9);
    tick->setGeometry(0, 0, 140, 40);
    QObject::connect(tick, &Ui_Tick_Chooser::signal_btn_clicked,
                     [](int id, int state) { PrintToggle("Ui_Tick_Chooser", id, state); });
    return host;
}

// The mini window's transfer button: its animation plays while "busy" is on.
QWidget *MakeGifButton(const QStringList &)
{
    QWidget *host = BarsHost(200, 60);
    auto *button = new Ui_MyGifButton(1, host);
    button->setImage(":images/voq/tasks/btn_download_project.png");
    button->move(20, 16);
    button->SetGif(":images/voq/tasks/btn_download_project.gif");
    auto *busy = new QPushButton(QStringLiteral("忙"), host);
    // A button sends toggled only when it is checkable, so without this the animation could never
    // be switched.
    busy->setCheckable(true);
    busy->setGeometry(130, 16, 50, 28);
    // The signal carries the new checked state: the first press passes true to ShowGif, the next
    // one false.
    QObject::connect(busy, &QPushButton::toggled, button, &Ui_MyGifButton::ShowGif);
    QObject::connect(button, &My_button::clicked, [] { gallery::Print("Ui_MyGifButton", "clicked"); });
    return host;
}

QWidget *MakeLoadingButton(const QStringList &)
{
    QWidget *host = BarsHost(200, 60);
    auto *button = new Ui_ButtonLoadingNow(":images/voq/tasks/btn_upload", host);
    button->move(20, 16);
    auto *busy = new QPushButton(QStringLiteral("忙"), host);
    busy->setCheckable(true);
    busy->setGeometry(130, 16, 50, 28);
    // The busy look lasts until 忙 is pressed again. Clicks are not filtered here, so whether one
    // is printed meanwhile depends on the button still sending its signal.
    QObject::connect(busy, &QPushButton::toggled, button, &Ui_ButtonLoadingNow::SetLoading);
    QObject::connect(button, &Ui_ButtonLoadingNow::signal_btn_clicked,
                     [] { gallery::Print("Ui_ButtonLoadingNow", "clicked"); });
    return host;
}

QWidget *MakeLoginSource(const QStringList &)
{
    QWidget *host = BarsHost(264, 140);
    auto *chooser = new Ui_LoginSourceChooser(host);
    chooser->move(20, 16);
    chooser->ShowLastSource();
    return host;
}

// ----- pages and frames ---------------------------------------------------------------

QWidget *MakeArchitecture(const QStringList &)
{
    auto *page = new MainPageArchitecture(0);
    // The switch goes to the shared hub, not to the page, so the page is built first in order to
    // exist when it happens.
    MMSCMibSingleton<UiDriverManager>::instance()->SwitchPage(MainPageArchitecture::UiId);
    return page;
}

QWidget *MakeDownloadModel(const QStringList &)
{
    auto *page = new MainPageDownloadModel(0);
    // Unlike the other two placeholder pages, this one is given its size here and no page switch
    // is made for it.
    page->resize(700, 420);
    return page;
}

QWidget *MakeTemplet(const QStringList &)
{
    auto *page = new MainPageTemplet(305, 0);
    // Must be the same number as the one passed to the constructor above, or the hub would switch
    // to a different page from the one built.
    MMSCMibSingleton<UiDriverManager>::instance()->SwitchPage(305);
    return page;
}

QWidget *MakeBorderFrame(const QStringList &)
{
    QWidget *host = BarsHost(300, 200);
    auto *open = new QPushButton(QStringLiteral("打开"), host);
    open->setGeometry(10, 10, 80, 28);
    auto *frame = new Ui_BorderWidgetFrame(240, 120, host);
    auto *content = new QLabel(QStringLiteral("边框内的内容"));
    content->setAlignment(Qt::AlignCenter);
    // The tint makes the area taken by the content stand out from the border around it.
    content->setStyleSheet("background:rgb(226,243,249);");
    frame->SetContent(content);
    // The place is worked out at each click, so the frame follows a host that has been moved. It
    // is in screen coordinates, 12 pixels below the button's lower edge (10 + 28 = 38, against
    // 50), and is set before show so that the frame does not appear elsewhere first.
    QObject::connect(open, &QPushButton::clicked, frame, [host, frame] {
        frame->move(host->mapToGlobal(QPoint(30, 50)));
        frame->show();
    });
    return host;
}

// Initialising this constant is what runs the registrations, at program start. They go from top to
// bottom, and the && stops at the first one that returns false, leaving the entries after it
// unregistered.
const bool legacyBarsRegistered =
    gallery::Register({"Ui_KeySearcher", "the mini window's keyword box (prints searches)", MakeSearcher}) &&
    gallery::Register({"Ui_RollMessageDisplay", "the rolling message line over the stand-in's messages", MakeTicker}) &&
    gallery::Register({"HorizontalBarFilterMenu", "[narrow] the third-level category bar of page 301",
                       MakeCategoryBar}) &&
    gallery::Register({"SideMemuSortBar", "the side category menu of page 314", MakeSideMenu}) &&
    gallery::Register({"Ui_GroupButton", "two exclusive text buttons", MakeGroupButton}) &&
    gallery::Register({"Ui_GroupButton_Type_B", "the filter bar's two-state toggle", MakeTypeB}) &&
    gallery::Register({"Ui_Tick_Chooser", "a tick box with its text picture", MakeTick}) &&
    gallery::Register({"Ui_MyGifButton", "a picture button with its animation", MakeGifButton}) &&
    gallery::Register({"Ui_ButtonLoadingNow", "the task page's upload button and its busy look", MakeLoadingButton}) &&
    gallery::Register({"Ui_LoginSourceChooser", "the login source drop-down", MakeLoginSource}) &&
    gallery::Register({"MainPageArchitecture", "placeholder page 303", MakeArchitecture}) &&
    gallery::Register({"MainPageDownloadModel", "placeholder page under 318", MakeDownloadModel}) &&
    gallery::Register({"MainPageTemplet", "four task pictures under page 305", MakeTemplet}) &&
    gallery::Register({"Ui_BorderWidgetFrame", "the bordered popup frame", MakeBorderFrame});

} // namespace
