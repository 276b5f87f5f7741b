// The older mini window, built as a caller would (it has none in the
// program): its title area with the signed-in user, the middle area with the
// main menu and its panels, and the bottom bar. Its parts answer the hub as
// they would in the program.
//
// For the road it prints its state whenever it changes, as a block
//   MiniMain: state N panels=LETTERS tab=CODE page=ID filter=TAG transfer=X,Y|hidden
//   MiniMain: at NAME X,Y        (the centre of each control a person can click now)
//   MiniMain: end of state N
// with the panels main menu M, categories C, task list T, my items I, albums A.
#include "GalleryRegistry.h"

#include "app/MMSCMibSingleton.h"
#include "data/records/MenuItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "legacy/collections/tags/MyUiMyTagsList.h"
#include "legacy/collections/tags/MyUiMyTagsList_Row.h"
#include "legacy/mini/MiniMain.h"
#include "legacy/mini/MiniMainBottom.h"
#include "legacy/mini/MiniMainMenu.h"
#include "legacy/mini/MiniMainMiddle.h"
#include "legacy/mini/MiniMainMyCollectionsMenu.h"
#include "legacy/mini/MiniMainTop.h"
#include "legacy/mini/MiniMainTasksListView.h"
#include "legacy/buttons/Ui_MyGifButton.h"
#include "legacy/windows/TransferHistoryWidget.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

// Title area 168, the album menu 499, the bottom bar 33.
const int kHeight = 700;

QString Centre(QWidget *window, QWidget *widget)
{
    const QPoint at = widget->mapTo(window, widget->rect().center());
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

// The state block of the window as it is now.
QStringList Report(MiniMain *mini)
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
                 .arg(transferAt);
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
    return lines;
}

void Watch(MiniMain *mini)
{
    auto *timer = new QTimer(mini);
    auto last = std::make_shared<QStringList>();
    auto count = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, mini, [mini, last, count] {
        const QStringList now = Report(mini);
        if (now == *last)
            return;
        *last = now;
        ++*count;
        std::printf("MiniMain: state %d %s\n", *count, now.first().toUtf8().constData());
        for (int i = 1; i < now.size(); ++i)
            std::printf("MiniMain: %s\n", now.at(i).toUtf8().constData());
        std::printf("MiniMain: end of state %d\n", *count);
        std::fflush(stdout);
    });
    timer->start(100);
}

// [panel CODE] [unread N]: the middle area's panel and the title area's
// unread news count to show first.
QWidget *MakeMiniMain(const QStringList &args)
{
    auto *mini = new MiniMain(nullptr);
    mini->resize(280, kHeight);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->slot_relogin_set(MMSCMibSingleton<Login2_DataDriver>::instance()->GetAccount());
    hub->Slot_reload_unread_user_new_count();
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == "panel")
            mini->GetMiddle()->SwitchPage(args.at(i + 1).toInt());
        else if (args.at(i) == "unread")
            mini->Top()->SetUnreadNewsCount(args.at(i + 1).toInt());
    }
    Watch(mini);
    return mini;
}

const bool miniWindowRegistered = gallery::Register(
    {"MiniMain", "[panel CODE] [unread N] the mini window with its title area, middle area and bottom bar",
     MakeMiniMain});

} // namespace
