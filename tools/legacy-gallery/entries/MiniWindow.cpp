// The older mini window, built as a caller would (it has none in the
// program): its title area with the signed-in user, the middle area with the
// main menu and its panels, and the bottom bar. Its parts answer the hub as
// they would in the program. With "pages" it stands at the right edge of the
// older main window, the search results page (312) filling the rest, as the
// window was before the mini mode took it down to the mini window alone.
//
// For the road it prints its state whenever it changes, as a block (GBK)
//   MiniMain: state N panels=LETTERS tab=CODE page=ID filter=TAG transfer=X,Y|hidden
//                     [results=shown|hidden cards=N search=TEXT|hidden]
//   MiniMain: at NAME X,Y        (the centre of each control a person can click now,
//                                 in the gallery window)
//   MiniMain: line ITEM|NAME|STATUS   (each line the transfer window shows)
//   MiniMain: end of state N
// with the panels main menu M, categories C, task list T, my items I, albums A.
#include "GalleryRegistry.h"

#include "app/MMSCMibSingleton.h"
#include "data/records/MenuItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "legacy/collections/tags/MyUiMyTagsList.h"
#include "legacy/collections/tags/MyUiMyTagsList_Row.h"
#include "legacy/bars/SearchResultList.h"
#include "legacy/bars/Ui_KeySearcher.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/BrowseModeSmall_RowItem.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "legacy/browse/MainPageModelBrowseSearch.h"
#include "legacy/mini/MiniMain.h"
#include "legacy/mini/MiniMainBottom.h"
#include "legacy/mini/MiniMainMenu.h"
#include "legacy/mini/MiniMainMiddle.h"
#include "legacy/mini/MiniMainMyCollectionsMenu.h"
#include "legacy/mini/MiniMainTop.h"
#include "legacy/mini/MiniMainTasksListView.h"
#include "legacy/buttons/Ui_MyGifButton.h"
#include "legacy/windows/TransferHistoryWidget.h"
#include "legacy/windows/TransferHistory_LeftRowItem.h"
#include "legacy/windows/TransferHistory_RowItem.h"
#include "legacy/windows/TransferHistory_ViewTable.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTimer>

#include <cstdio>

namespace {

// Title area 168, the album menu 499, the bottom bar 33.
const int kHeight = 700;
// The results page beside the mini window: the older page host's width.
const int kPageWidth = 1000;

// The centre of the widget in the gallery's window (a pop-up of its own
// counts from the window's corner too).
QString Centre(QWidget *mini, QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center()) - mini->window()->mapToGlobal(QPoint(0, 0));
    return QString("%1,%2").arg(at.x()).arg(at.y());
}

bool Reachable(QWidget *widget)
{
    return widget && widget->isVisible() && widget->width() > 0;
}

QString Panels(MiniMainMiddle *middle)
{
    QString shown;
    const std::pair<char, QWidget *> panels[] = {
        {'M', middle->MainMenu()}, {'C', middle->CategoryPanel()}, {'T', middle->TaskList()},
        {'I', middle->MyItemsPanel()}, {'A', middle->AlbumPanel()},
    };
    for (const auto &panel : panels) {
        if (!panel.second->isHidden())
            shown += panel.first;
    }
    return shown;
}

// The results page's part of the head: whether it shows, its cards, and
// what the searcher's result list says (without its underline).
QString ResultsHead(MiniMain *mini, MainPageModelBrowseSearch *results)
{
    if (!results)
        return QString();
    BrowseModeSmall_ViewTable *grid = results->GetBrowseList()->GetViewTable();
    SearchResultList *list = mini->Top()->Searcher()->ResultList();
    QString said = list->ModelLink()->text();
    said.remove(QRegularExpression("</?u>"));
    return QString(" results=%1 cards=%2 search=%3")
        .arg(results->isVisible() ? "shown" : "hidden")
        .arg(grid->is_building() ? -1 : grid->row_list().size())
        .arg(list->isVisible() ? said : QString("hidden"));
}

// The first card's download button and the searcher's box.
void ResultsPlaces(MiniMain *mini, MainPageModelBrowseSearch *results, QStringList &lines)
{
    if (!results)
        return;
    lines << QString("at search box %1").arg(Centre(mini, mini->Top()->Searcher()->Edit()));
    SearchResultList *list = mini->Top()->Searcher()->ResultList();
    if (list->isVisible())
        lines << QString("at result link %1").arg(Centre(mini, list->ModelLink()));
    BrowseModeSmall_ViewTable *grid = results->GetBrowseList()->GetViewTable();
    if (!results->isVisible() || grid->is_building())
        return;
    const QList<QWidget *> rows = grid->row_list();
    auto *first = rows.isEmpty() ? nullptr : qobject_cast<BrowseModeSmall_RowItem *>(rows.first());
    if (first) {
        lines << QString("at card %1 %2").arg(first->Item().Get_Id()).arg(Centre(mini, first->ActionButton()));
        lines << QString("card %1|%2").arg(first->Item().Get_Id()).arg(first->ActionButton()->toolTip());
    }
}

// The transfer window's side tabs and the lines of its current tab.
void TransferLines(MiniMain *mini, QStringList &lines)
{
    TransferHistoryWidget *transfer = mini->Bottom()->TransferWindow();
    if (!transfer->isVisible())
        return;
    for (int key = 1; key <= 4; ++key) {
        if (TransferHistory_LeftRowItem *tab = transfer->tab(key))
            lines << QString("at transfer tab %1 %2").arg(key).arg(Centre(mini, tab));
    }
    for (TransferHistory_RowItem *row : transfer->list()->Rows()) {
        if (row->isVisible())
            lines << QString("line %1|%2|%3").arg(row->ItemId()).arg(row->nameLabel()->text(), row->statusLabel()->text());
    }
}

// The state block of the window as it is now.
QStringList Report(MiniMain *mini, MainPageModelBrowseSearch *results)
{
    MiniMainMiddle *middle = mini->GetMiddle();
    MiniMainTop *top = mini->Top();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    int tab = 0;
    for (int code : {MiniMainTop::TabModelLibrary, MiniMainTop::TabMyModels, MiniMainTop::TabTasks}) {
        if (top->LiveTab(code)->state() == 3)
            tab = code;
    }
    TransferHistoryWidget *transfer = mini->Bottom()->TransferWindow();
    const QString transferAt = transfer->isVisible() ? QString("%1,%2").arg(transfer->x()).arg(transfer->y()) : "hidden";
    QStringList lines;
    lines << QString("panels=%1 tab=%2 page=%3 filter=%4 transfer=%5")
                     .arg(Panels(middle))
                     .arg(tab)
                     .arg(hub->GetCurrentPageId())
                     .arg(MMSCMibSingleton<Cache_DataDriver>::instance()->GetAlbumTagFilter())
                     .arg(transferAt)
                 + ResultsHead(mini, results);
    for (int code : {MiniMainTop::TabModelLibrary, MiniMainTop::TabMyModels, MiniMainTop::TabTasks})
        lines << QString("at tab %1 %2").arg(code).arg(Centre(mini, top->LiveTab(code)));
    lines << QString("at grey tab %1").arg(Centre(mini, top->TabButton(3)));
    for (int key : {316, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 400}) {
        if (Reachable(middle->MainMenu()->Button(key)))
            lines << QString("at entry %1 %2").arg(key).arg(Centre(mini, middle->MainMenu()->Button(key)));
    }
    if (Reachable(middle->CategoryBackButton()))
        lines << QString("at category back %1").arg(Centre(mini, middle->CategoryBackButton()));
    if (Reachable(middle->CollectionsMenu()->BackButton()))
        lines << QString("at album back %1").arg(Centre(mini, middle->CollectionsMenu()->BackButton()));
    for (int row = 0; row < 3; ++row) {
        SideBar_ViewTable_RowItem_Son *item = middle->CollectionsMenu()->Row(row);
        if (Reachable(item))
            lines << QString("at row %1%2 %3").arg(row).arg(item->IsChoosed() ? " chosen" : "").arg(Centre(mini, item));
    }
    MyUiMyTagsList *tags = middle->TagsList();
    for (int row = 0; row < tags->RowCount(); ++row) {
        SideBar_ViewTable_RowItem_Son *item = tags->Row(row);
        if (Reachable(item) && item->GetItem())
            lines << QString("at tag %1%2 %3")
                         .arg(item->GetItem()->GetId())
                         .arg(item->IsChoosed() ? " chosen" : "")
                         .arg(Centre(mini, item));
    }
    lines << QString("at transfer %1").arg(Centre(mini, mini->Bottom()->TransferButton()));
    ResultsPlaces(mini, results, lines);
    TransferLines(mini, lines);
    return lines;
}

void Watch(MiniMain *mini, MainPageModelBrowseSearch *results)
{
    auto *timer = new QTimer(mini);
    auto last = std::make_shared<QStringList>();
    auto count = std::make_shared<int>(0);
    QPointer<MainPageModelBrowseSearch> page(results);
    QObject::connect(timer, &QTimer::timeout, mini, [mini, page, last, count] {
        const QStringList now = Report(mini, page);
        if (now == *last)
            return;
        *last = now;
        ++*count;
        QStringList block;
        block << QString("MiniMain: state %1 %2").arg(*count).arg(now.first());
        for (int i = 1; i < now.size(); ++i)
            block << "MiniMain: " + now.at(i);
        block << QString("MiniMain: end of state %1").arg(*count);
        const QByteArray bytes = QTextCodec::codecForName("GBK")->fromUnicode(block.join('\n') + '\n');
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    });
    timer->start(100);
}

// The older main window around the mini window: the results page on the
// left, hidden until the hub shows it, the mini window at the right edge.
QWidget *WithResultsPage(MiniMain *mini, MainPageModelBrowseSearch **results)
{
    auto *window = new QWidget;
    window->resize(kPageWidth + mini->width(), kHeight);
    window->setAutoFillBackground(true);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->CreatePageDrivers();
    auto *page = new MainPageModelBrowseSearch(312, nullptr);
    page->setParent(window);
    page->setGeometry(0, 0, kPageWidth, kHeight);
    page->hide();
    mini->setParent(window);
    mini->move(kPageWidth, 0);
    *results = page;
    return window;
}

// [pages] [panel CODE] [unread N]: the results page beside the window, the
// middle area's panel and the title area's unread news count to show first.
QWidget *MakeMiniMain(const QStringList &args)
{
    auto *mini = new MiniMain(nullptr);
    mini->resize(280, kHeight);
    MainPageModelBrowseSearch *results = nullptr;
    QWidget *shown = args.contains("pages") ? WithResultsPage(mini, &results) : mini;
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->slot_relogin_set(MMSCMibSingleton<Login2_DataDriver>::instance()->GetAccount());
    hub->Slot_reload_unread_user_new_count();
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args.at(i) == "panel")
            mini->GetMiddle()->SwitchPage(args.at(i + 1).toInt());
        else if (args.at(i) == "unread")
            mini->Top()->SetUnreadNewsCount(args.at(i + 1).toInt());
    }
    Watch(mini, results);
    return shown;
}

const bool miniWindowRegistered = gallery::Register(
    {"MiniMain", "[pages] [panel CODE] [unread N] the mini window with its title area, middle area and bottom bar "
                 "(pages: beside the search results page)",
     MakeMiniMain});

} // namespace
