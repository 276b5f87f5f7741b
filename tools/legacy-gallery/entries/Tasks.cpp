// The collaborative task pages and the mini window's task list, built as
// their creators would and signed in as the account the road chooses (the
// brand account owns the stand-in's projects). The folder and file dialogs of
// the project driver answer with the folder given as "folder=DIR", so the
// road needs no dialog.
#include "GalleryRegistry.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "legacy/mini/MiniMainTasksListView.h"
#include "legacy/tasks/MainPageTasks.h"
#include "legacy/tasks/subusers/MainPageTasksSubuserListview.h"

#include "app/MMSCMibSingleton.h"
#include "shell/UiDriverManager.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

// The main window's page host size.
const int kTasksPageW = 1000;
const int kTasksPageH = 640;

// "folder=DIR" among the arguments answers the driver's folder dialogs.
void TakeFolder(QStringList &args)
{
    for (int i = 0; i < args.size(); ++i) {
        if (!args.at(i).startsWith("folder="))
            continue;
        const QString folder = args.takeAt(i).mid(7);
        Voq_UserProject_DataDriver::SetFolderPicker([folder](const QString &, const QString &) { return folder; });
        return;
    }
}

// [project ID | component PROJECT COMPONENT | none | code CODE] [folder=DIR]
QWidget *MakeTasks(const QStringList &given)
{
    QStringList args = given;
    TakeFolder(args);
    MMSCMibSingleton<Voq_UserProject_DataDriver>::instance()->ApiGetProjectList();
    auto *tasks = new MainPageTasks(0);
    tasks->resize(kTasksPageW, kTasksPageH);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const QString what = args.value(0, "project");
    if (what == "component")
        hub->Slot_load_my_task_component(args.value(1, "1").toInt(), args.value(2, "1").toInt());
    else if (what == "none")
        hub->Slot_load_my_task_project(-1);
    else if (what == "code")
        hub->Slot_main_tmp_page_switch(args.value(1, "3").toInt());
    else
        hub->Slot_load_my_task_project(args.value(1, "1").toInt());
    return tasks;
}

// The mini window's task list (its dark middle area) beside the task pages
// it opens; shown as the middle area shows it: with a refresh.
QWidget *MakeMiniTasks(const QStringList &given)
{
    QStringList args = given;
    TakeFolder(args);
    auto *host = new QWidget;
    host->resize(230 + kTasksPageW, kTasksPageH);
    auto *middle = new QWidget(host);
    middle->setFixedWidth(230);
    middle->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(middle, 38, 46, 66, 0);
    auto *list = new MiniMainTasksListView(middle);
    auto *middleBox = new QHBoxLayout(middle);
    ThisWidgetCommon::ZeroBoxLayout(middleBox);
    middleBox->addWidget(list);
    auto *tasks = new MainPageTasks(0);
    auto *box = new QHBoxLayout(host);
    ThisWidgetCommon::ZeroBoxLayout(box);
    box->addWidget(middle);
    box->addWidget(tasks, 1);
    list->slot_mbtn_tasks_refresh_clicked();
    return host;
}

// A button that opens the chooser under it, as the component page does.
QWidget *MakeChooser(const QStringList &)
{
    auto *host = new QWidget;
    host->resize(420, 470);
    auto *open = new QPushButton(QStringLiteral("指派"), host);
    open->setGeometry(10, 10, 100, 30);
    auto *chooser = new MainPageTasksSubuserListview(host);
    QObject::connect(open, &QPushButton::clicked, chooser, [host, chooser] {
        chooser->slot_mbtn_tasks_refresh_clicked();
        const QPoint at = host->mapToGlobal(QPoint(10, 50));
        chooser->setGeometry(at.x(), at.y(), 250, 400);
        chooser->show();
    });
    return host;
}

const bool tasksRegistered =
    gallery::Register({"MainPageTasks", "[project ID|component P C|none|code N] [folder=DIR] the task pages",
                       MakeTasks}) &&
    gallery::Register({"MiniMainTasksListView", "[folder=DIR] the mini window's task list beside the task pages",
                       MakeMiniTasks}) &&
    gallery::Register({"MainPageTasksSubuserListview", "the sub-user chooser under a button", MakeChooser});

} // namespace
