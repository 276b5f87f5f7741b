// The collaborative task pages against the stand-in, signed in as the brand
// account (an enterprise with the sub-users 1003 and 1004): the container and
// its three sub-pages reached through the hub, what the project and
// component pages offer to the creator, the person in charge and the other
// members, the requests their changes send, the task pictures, the sub-user
// chooser and the mini window's task list.
#include "data/session/Cache_DataDriver.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "legacy/buttons/Ui_ButtonLoadingNow.h"
#include "legacy/mini/MiniMainTasksListView.h"
#include "legacy/mini/MiniMainTasksList_RowItem.h"
#include "legacy/mini/MiniMainTasksList_ViewTable.h"
#include "legacy/tasks/MainPageTasks.h"
#include "legacy/tasks/MainPageTasksIndex.h"
#include "legacy/tasks/MainPageTasksSelectStatus.h"
#include "legacy/tasks/PageTasksIndex_RowItem.h"
#include "legacy/tasks/PageTasksIndex_ViewTable.h"
#include "legacy/tasks/TaskPictureLoader.h"
#include "legacy/tasks/component/MainPageTasksComponent.h"
#include "legacy/tasks/component/MainPageTasksComponent_ImageView.h"
#include "legacy/tasks/component/PageTasksComponent_RowItem.h"
#include "legacy/tasks/component/PageTasksComponent_ViewTable.h"
#include "legacy/tasks/subusers/MainPageTasksSubuserListview.h"
#include "legacy/tasks/subusers/MainPageTasksSubuserListview_RowItem.h"
#include "legacy/tasks/subusers/MainPageTasksSubuserListview_ViewTable.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"
#include "platform-sim/ProjectState.h"
#include "data/transfers/TransferTestSupport.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/PictureLoads.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_Switchable.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/loading/UiLoadingMask.h"
#include "widgets/lists/ListTableCore.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

// Drives the task pages, the sub-user chooser and the mini list through slots, clicks and emitted
// signals, while a simulated server holds the projects. The fixture signs in, loads the project
// list and empties the request log, so a test finds only the requests it caused. With reads or
// changes the server's state, Bodies shows what was sent, and Bubbles shows the messages given to
// the user. Lists are filled by loads and queued signals, so cards must be fetched through Cards,
// which settles these first, and fetched again after a change that rebuilds them.
void VoqInitResources();

namespace {

// The id expected after signing in, and also the key of this account's sub-users in the server's
// state.
const int kBrand = 1002;

// Records the addresses the desktop would open.
class TaskOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls its handler by name through the meta-object. That is why this is a
    // slot in a Q_OBJECT class and why the file ends by including its own moc output.
    void open(const QUrl &url) { opened << url; }
};

class TaskPages : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        l1->ClearSession();
        l2->ClearSession();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("brand", "brand123"));
        // The tests' expectations about creator and other members hold for this account only, so a
        // wrong sign-in stops here.
        ASSERT_EQ(l2->GetUserId(), kBrand);
        driver = MMSCMibSingleton<Voq_UserProject_DataDriver>::instance();
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
        // Both schemes go to the recorder, so opening a folder adds an entry to its list instead
        // of starting a program on the desktop.
        QDesktopServices::setUrlHandler("file", &opener, "open");
        QDesktopServices::setUrlHandler("http", &opener, "open");
        ASSERT_TRUE(driver->ApiGetProjectList());
        // The sign-in and the list request above are dropped from the log, so the requests a test
        // counts are its own.
        server->sim().clearRequests();
    }
    void TearDown() override
    {
        // Comes first, because a load still running could need what the lines below take away.
        WaitForListLoads();
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("http");
        // The pickers are static, so one set by a test would otherwise stay in place for the tests
        // after it.
        Voq_UserProject_DataDriver::SetFolderPicker(nullptr);
        Voq_UserProject_DataDriver::SetFilePicker(nullptr);
        // The spy listens to the hub, so it goes before the base class tears its own part down.
        bubbles.reset();
        SignedInHubTest::TearDown();
    }

    // Runs f on the project state under the server's lock, so that no request changes the state
    // halfway through. The plain auto return type drops references, so what comes out is a copy
    // that stays valid after the lock is released.
    template <class F>
    auto With(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return f(server->sim().area<sim::ProjectState>());
    }
    // The bodies of the requests of a method to a path, in order.
    QStringList Bodies(const std::string &method, const std::string &path)
    {
        // The path must match exactly: "/rest/prj/api/1" does not pick up "/rest/prj/api/skp/1".
        // Bodies are returned as sent, still percent-encoded.
        QStringList bodies;
        for (const sim::RecordedRequest &r : server->sim().requests()) {
            if (r.method == method && r.path == path)
                bodies << QString::fromStdString(r.body);
        }
        return bodies;
    }
    QStringList Bubbles() const
    {
        QStringList messages;
        // The message is the third argument of the signal, hence index 2.
        for (int i = 0; i < bubbles->count(); ++i)
            messages << bubbles->at(i).value(2).toString();
        return messages;
    }
    // The loads end, their builds are delivered (a load posts to the table,
    // which asks for its build with a queued signal) and deletions done.
    static void Settle()
    {
        // One round is not enough: the events handled at its end can ask for a build, which only
        // the next round waits for and delivers.
        for (int round = 0; round < 3; ++round) {
            WaitForListLoads();
            QCoreApplication::processEvents();
        }
        // processEvents does not reliably carry out deleteLater calls made at this level, so they
        // are forced here. Without this, cards already replaced could still be found as children
        // of the page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns the cards in the order Qt lists the children, which the tests compare with the
    // expected order. The pointers are good only until the page rebuilds its cards.
    template <class Card>
    QList<Card *> Cards(QWidget &page)
    {
        Settle();
        QList<Card *> cards;
        for (Card *card : page.findChildren<Card *>())
            cards << card;
        return cards;
    }
    // Settles on each call through Cards, so it can be polled inside WaitUntil until a new order
    // appears.
    QList<int> VersionOrder(QWidget &page)
    {
        QList<int> ids;
        for (PageTasksComponent_RowItem *card : Cards<PageTasksComponent_RowItem>(page))
            ids << card->VersionId();
        return ids;
    }

    Voq_UserProject_DataDriver *driver = nullptr;
    std::unique_ptr<QSignalSpy> bubbles;
    TaskOpener opener;
};

ProjectDataModel Version(int id, int isDefault)
{
    ProjectDataModel version;
    version.Set_Id(id);
    // The flag is set as text through the generic field setter, so the model has to turn it into
    // its default state itself.
    version.SetFields({{"is_default", QString::number(isDefault)}});
    return version;
}

TEST(TaskVersionOrder, DefaultFirstThenTheOthersAndNothingWithoutADefault)
{
    // The default comes first and the others follow by id: 3 as default with 1 and 2 gives 3, 1,
    // 2. With defaults 1 and 2, the lower id wins and version 2 gets no card at all, which leaves
    // 1, 3. Versions without a default give no cards.
    const struct
    {
        const char *name;
        QList<QPair<int, int>> versions;  // id, is_default
        QList<int> cards;
    } cases[] = {
        {"default last by id", {{3, 1}, {1, 0}, {2, 0}}, {3, 1, 2}},
        {"no default", {{1, 0}, {2, 0}}, {}},
        {"two defaults: the first only", {{1, 1}, {2, 1}, {3, 0}}, {1, 3}},
        {"none at all", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<int, ProjectDataModel> versions;
        // The map sorts by id, so the order in which a row lists its versions has no effect.
        for (const auto &v : c.versions)
            versions.insert(v.first, Version(v.first, v.second));
        EXPECT_EQ(PageTasksComponent_ViewTable::CardOrder(versions), c.cards);
    }
}

TEST_F(TaskPages, TheHubReachesTheContainerUnderItsNames)
{
    MainPageTasks tasks;
    ASSERT_EQ(hub->GetUi(315), &tasks);
    // The rows run in order on one container, so each also proves that what the row before showed
    // is hidden again. At most one of the three flags is true: code 3 belongs to none of them and
    // leaves all three hidden.
    const struct
    {
        const char *name;
        std::function<void()> call;
        bool project, component, panel;
    } cases[] = {
        {"no project", [&] { hub->Slot_load_my_task_project(-1); }, false, false, true},
        {"project 1", [&] { hub->Slot_load_my_task_project(1); }, true, false, false},
        {"component 2 of project 1", [&] { hub->Slot_load_my_task_component(1, 2); }, false, true, false},
        {"a code of none of them", [&] { hub->Slot_main_tmp_page_switch(3); }, false, false, false},
        {"the component page's code", [&] { hub->Slot_main_tmp_page_switch(31502); }, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        // isHidden reports a widget's own state, while isVisible would also be false whenever the
        // container itself is not shown.
        EXPECT_EQ(!tasks.ProjectIndex()->isHidden(), c.project);
        EXPECT_EQ(!tasks.Components()->isHidden(), c.component);
        EXPECT_EQ(!tasks.NoProject()->isHidden(), c.panel);
    }
    EXPECT_EQ(tasks.NoProjectText()->text(), QStringLiteral("没有项目信息可供查看。。。"));
    // These ids were loaded by the second and third rows. The bare page switches after them must
    // not reset what the pages hold.
    EXPECT_EQ(tasks.ProjectIndex()->ProjectId(), 1);
    EXPECT_EQ(tasks.Components()->ComponentId(), 2);
    EXPECT_EQ(tasks.Components()->TitleLabel()->text(), QStringLiteral("庭院"));
}

TEST_F(TaskPages, WhatTheCreatorThePersonInChargeAndOthersMayDo)
{
    // The signed-in account created project 1. In project 4 it is only a member: in charge of
    // component 5, but not of 6. Choosing another worker is for the creator and not on the main
    // component, upload and folder are for the creator or the person in charge, and editing the
    // project is for the creator alone.
    const struct
    {
        const char *name;
        int project, component;
        bool dropDown, uploadAndFolder, editable;
    } cases[] = {
        {"creator, main component", 1, 1, false, true, true},
        {"creator, other component", 1, 2, true, true, true},
        {"person in charge", 4, 5, false, true, false},
        {"other member", 4, 6, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainPageTasksComponent component(nullptr);
        component.LoadComponent(c.project, c.component);
        EXPECT_EQ(component.ComponentId(), c.component);
        EXPECT_EQ(!component.WorkerDropDown()->isHidden(), c.dropDown);
        EXPECT_EQ(!component.UploadButton()->isHidden(), c.uploadAndFolder);
        EXPECT_EQ(!component.OpenFolderButton()->isHidden(), c.uploadAndFolder);

        MainPageTasksIndex index(nullptr);
        index.LoadProject(c.project);
        EXPECT_EQ(index.ProjectId(), c.project);
        EXPECT_EQ(!index.StatusDropDown()->isHidden(), c.editable);
        // The click asks for editing in each row; for anyone but the creator the editor has to
        // ignore it.
        index.NameEditor()->slot_this_clicked();
        EXPECT_EQ(index.NameEditor()->isEditing(), c.editable);
        EXPECT_EQ(index.IntroductionEditor()->Link()->text(),
                  c.editable ? QStringLiteral("编辑>>") : QStringLiteral("详情>>"));
    }
}

TEST_F(TaskPages, TheStatusPopupNamesTheOtherStatusAndSavesIt)
{
    // Status 0 offers 1, and every other value offers 0. The unknown 7 is therefore shown as in
    // progress, offers in progress as its target too, and sends prj_status=0.
    const struct
    {
        int status;
        QString shown, target, sent;
    } cases[] = {
        {0, "进行中", "已完成", "prj_status=1"},
        {1, "已完成", "进行中", "prj_status=0"},
        {7, "进行中", "进行中", "prj_status=0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        With([&](sim::ProjectState &s) { s.projects.at(1).status = c.status; });
        // The status was changed on the server only, so the driver has to fetch the project again
        // before the page is built from it.
        ASSERT_TRUE(driver->ApiGetProject(1));
        // Drops the PATCH of the row before, which would otherwise appear as a second entry in
        // Bodies.
        server->sim().clearRequests();
        MainPageTasksIndex index(nullptr);
        index.LoadProject(1);
        EXPECT_EQ(index.StatusLink()->text(), c.shown);
        index.slot_clicked_btn_status();
        EXPECT_EQ(index.StatusPopup()->TargetLabel()->text(), c.target);
        EXPECT_TRUE(index.StatusPopup()->isVisible());
        index.StatusPopup()->slot_mbtn_ok_clicked();
        EXPECT_TRUE(index.StatusPopup()->isHidden());
        EXPECT_EQ(Bodies("PATCH", "/rest/prj/api/1"), QStringList{c.sent});
        // The page shows the server's answer.
        const int now = c.sent.endsWith('1') ? 1 : 0;
        EXPECT_EQ(With([](sim::ProjectState &s) { return s.projects.at(1).status; }), now);
        EXPECT_EQ(index.Status(), now);
    }
}

TEST_F(TaskPages, TypedNameAndIntroductionArriveWhole)
{
    MainPageTasksIndex index(nullptr);
    index.LoadProject(1);
    // Both texts contain characters that have a meaning in a form body. Sent raw, the & would end
    // the title after its first word and a + would be read as a space.
    const QString title = QStringLiteral("湖畔 & 别墅 = 100% + 1");
    const QString brief = QStringLiteral("a&b=c%d+e 介绍");
    // The editors' signals are emitted directly, as if the user had finished typing.
    emit index.NameEditor()->signal_this_txt_changed(title);
    emit index.IntroductionEditor()->signal_this_txt_changed(brief);
    // Each change is a request of its own with just its field. A space travels as %20, a typed +
    // as %2B and a % as %25, so "100% + 1" becomes "100%25%20%2B%201".
    EXPECT_EQ(Bodies("PATCH", "/rest/prj/api/1"),
              (QStringList{"title=%E6%B9%96%E7%95%94%20%26%20%E5%88%AB%E5%A2%85%20%3D%20100%25%20%2B%201",
                           "brief=a%26b%3Dc%25d%2Be%20%E4%BB%8B%E7%BB%8D"}));
    With([&](sim::ProjectState &s) {
        EXPECT_EQ(QString::fromStdString(s.projects.at(1).title), title);
        EXPECT_EQ(QString::fromStdString(s.projects.at(1).brief), brief);
    });
    // The page must show the text as typed, not its encoded form.
    EXPECT_EQ(index.NameEditor()->storedText(), title);
    EXPECT_EQ(index.IntroductionEditor()->Text(), brief);
}

TEST_F(TaskPages, TheFoldersOfTheProjectAndComponent)
{
    MainPageTasksIndex index(nullptr);
    index.LoadProject(1);
    MainPageTasksComponent component(nullptr);
    component.LoadComponent(1, 2);
    // Never downloaded.
    index.slot_clicked_mbtn_open_dir_();
    component.slot_clicked_mbtn_open_dir();
    EXPECT_EQ(Bubbles(), (QStringList{"该项目还未同步过，不能打开目录", "该项目还未同步过，不能打开目录"}));
    // The refusal comes before the desktop is asked, so nothing was recorded.
    EXPECT_TRUE(opener.opened.isEmpty());

    // Downloaded into a chosen folder: the loading state ends with the files.
    const QString chosen = home.path() + "/projects";
    QDir().mkpath(chosen);
    // Takes the place of the folder dialog, which would block the test. The path is captured by
    // value, because the picker stays installed until TearDown, when this local is already gone.
    Voq_UserProject_DataDriver::SetFolderPicker([chosen](const QString &, const QString &) { return chosen; });
    index.slot_clicked_mbtn_download_project();
    // The loading state has to be on as soon as the slot returns, while its end depends on the
    // download and is waited for.
    EXPECT_TRUE(index.DownloadButton()->IsLoading());
    ASSERT_TRUE(WaitUntil([&] { return !index.DownloadButton()->IsLoading(); }));
    EXPECT_TRUE(QFileInfo::exists(chosen + "/别墅.skp"));
    index.slot_clicked_mbtn_open_dir_();
    component.slot_clicked_mbtn_open_dir();
    ASSERT_EQ(opener.opened.size(), 2);
    // cleanPath removes a trailing separator, so the comparison does not depend on one. The
    // project opens the chosen folder itself, the component the folder below it that is named like
    // the .skp file.
    EXPECT_EQ(QDir::cleanPath(opener.opened.at(0).toLocalFile()), chosen);
    EXPECT_EQ(QDir::cleanPath(opener.opened.at(1).toLocalFile()), chosen + "/别墅");

    // A removed folder.
    QDir(chosen).removeRecursively();
    index.slot_clicked_mbtn_open_dir_();
    // Only the last message is compared, since the two refusals from the start of the test are
    // still in the list.
    EXPECT_EQ(Bubbles().last(), QStringLiteral("不能打开目录，请检查是否已删除或改名"));
}

TEST_F(TaskPages, VersionCardsAndTheirButtons)
{
    MainPageTasksComponent component(nullptr);
    component.LoadComponent(1, 1);
    // Version 2 is the default; 1 and 3 follow in id order.
    ASSERT_EQ(VersionOrder(component), (QList<int>{2, 1, 3}));
    for (PageTasksComponent_RowItem *card : Cards<PageTasksComponent_RowItem>(component)) {
        SCOPED_TRACE(card->VersionId());
        // One comparison covers both kinds of card: the default hides its delete and set-default
        // buttons and the others show them. Saving a copy is offered on every card.
        EXPECT_EQ(card->DeleteButton()->isHidden(), card->IsDefault());
        EXPECT_EQ(card->SetDefaultButton()->isHidden(), card->IsDefault());
        EXPECT_FALSE(card->SaveAsButton()->isHidden());
    }

    // Set default: the fields and a refetch that reorders the cards.
    server->sim().clearRequests();
    // The order is 2, 1, 3, so index 2 is version 3. Making it the default moves it to the front,
    // with 1 and 2 following by id.
    Cards<PageTasksComponent_RowItem>(component).at(2)->SetDefaultButton()->emitClicked();
    ASSERT_TRUE(WaitUntil([&] { return VersionOrder(component) == QList<int>{3, 1, 2}; }));
    // The body names the component along with the flag.
    EXPECT_EQ(Bodies("PATCH", "/rest/prj/api/skp/3"), QStringList{"is_default=1&prj_component=1"});

    // Delete asks nothing.
    server->sim().clearRequests();
    // Index 1 is now version 1, and its removal leaves 3, 2.
    Cards<PageTasksComponent_RowItem>(component).at(1)->DeleteButton()->emitClicked();
    ASSERT_TRUE(WaitUntil([&] { return VersionOrder(component) == QList<int>{3, 2}; }));
    EXPECT_EQ(Bodies("DELETE", "/rest/prj/api/skp/1").size(), 1);

    // Save as: the version's .skp and picture into the chosen folder.
    const QString chosen = home.path() + "/saved";
    QDir().mkpath(chosen);
    Voq_UserProject_DataDriver::SetFolderPicker([chosen](const QString &, const QString &) { return chosen; });
    // After the deletion index 1 is version 2, the default until the change above.
    Cards<PageTasksComponent_RowItem>(component).at(1)->SaveAsButton()->emitClicked();
    // The two files can arrive one after the other, so the wait is for both and not just the
    // first.
    ASSERT_TRUE(WaitUntil([&] { return QDir(chosen).entryList(QDir::Files).size() >= 2; }));
    const QStringList saved = QDir(chosen).entryList(QDir::Files);
    EXPECT_TRUE(saved.filter(".skp").size() == 1) << saved.join(",").toStdString();
}

TEST_F(TaskPages, ReassigningThroughTheChooser)
{
    MainPageTasksComponent component(nullptr);
    component.LoadComponent(1, 2);
    // The chooser belongs to the component page, so the same object is reused when it is opened
    // again below.
    MainPageTasksSubuserListview *chooser = component.Chooser();
    component.slot_clicked_btn_worker_name();
    EXPECT_TRUE(chooser->isVisible());
    // Fetching the lines settles the chooser's load first; read directly after the slot, the list
    // might still be empty.
    auto lines = Cards<MainPageTasksSubuserListview_RowItem>(*chooser);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0)->NameLabel()->text(), QStringLiteral("单机用户"));
    // The second line chosen: it turns grey, the first stays light.
    QTest::mouseClick(lines.at(0), Qt::LeftButton);
    EXPECT_EQ(chooser->ChosenId(), 1003);
    // Choosing the second line has to release the first, since a component has one worker.
    QTest::mouseClick(lines.at(1), Qt::LeftButton);
    EXPECT_EQ(lines.at(1)->palette().color(QPalette::Window), QColor(190, 190, 190));
    EXPECT_EQ(lines.at(0)->palette().color(QPalette::Window), QColor(253, 253, 253));
    EXPECT_EQ(chooser->ChosenId(), 1004);
    server->sim().clearRequests();
    // The signal is emitted directly, so no mouse position matters.
    chooser->SaveButton()->clicked();
    EXPECT_TRUE(chooser->isHidden());
    // The component is in the path, while the project and the new worker are in the body.
    EXPECT_EQ(Bodies("PATCH", "/rest/prj/api/component/2"), QStringList{"prj=1&user=1004"});
    EXPECT_EQ(component.WorkerLink()->text(), QStringLiteral("未绑定手机"));

    // Shown again: the choice is cleared, so saving sends 0.
    component.slot_clicked_btn_worker_name();
    // Called only to let the loads finish; the lines it returns are not needed.
    Cards<MainPageTasksSubuserListview_RowItem>(*chooser);
    EXPECT_EQ(chooser->ChosenId(), 0);
    server->sim().clearRequests();
    chooser->SaveButton()->clicked();
    // No choice is not an error here: the request still goes out, with 0 as the user.
    EXPECT_EQ(Bodies("PATCH", "/rest/prj/api/component/2"), QStringList{"prj=1&user=0"});
}

TEST_F(TaskPages, AChooserWithoutSubUsers)
{
    With([](sim::ProjectState &s) { s.subUsers.clear(); });
    // Declared before the chooser, its child, and so destroyed after it. In the other order the
    // owner's destructor would delete an object that lives on the stack.
    QWidget owner;
    MainPageTasksSubuserListview chooser(&owner);
    // Both spies are attached before the refresh, so that a signal sent early is counted too.
    QSignalSpy empty(chooser.List(), &MainPageTasksSubuserListview_ViewTable::signals_no_result);
    QSignalSpy saved(&chooser, &MainPageTasksSubuserListview::signal_change_component_worker);
    chooser.slot_mbtn_tasks_refresh_clicked();
    EXPECT_TRUE(Cards<MainPageTasksSubuserListview_RowItem>(chooser).isEmpty());
    ASSERT_EQ(empty.count(), 1);
    // An empty answer is reported once, with true as the signal's argument.
    EXPECT_TRUE(empty.at(0).value(0).toBool());
    chooser.slot_mbtn_ok_clicked();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).value(0).toInt(), 0);
}

TEST_F(TaskPages, AFailedSubUserRequestKeepsTheLastNames)
{
    QWidget owner;
    MainPageTasksSubuserListview chooser(&owner);
    chooser.slot_mbtn_tasks_refresh_clicked();
    // Starts from two known names, so that names kept after a refusal can be told from names newly
    // loaded.
    ASSERT_EQ(Cards<MainPageTasksSubuserListview_RowItem>(chooser).size(), 2);
    // Two loads in quick succession, the second refused: the names stay.
    With([](sim::ProjectState &s) { s.subUsers[kBrand] = {{1003, "单机用户"}}; });
    chooser.slot_mbtn_tasks_refresh_clicked();
    // Added between the two refreshes. The first may still be on its way at this point, so it can
    // either get through or meet the fault as well.
    server->sim().addFault("/rest/user/sub_users", StatusFault(500, "{}"));
    chooser.slot_mbtn_tasks_refresh_clicked();
    Settle();
    const QMap<int, QString> users = chooser.List()->Users();
    // Both outcomes are accepted: 1003 alone if the first refresh got its answer, or the earlier
    // two names if it did not. An empty list is not accepted in either case.
    EXPECT_TRUE(users == (QMap<int, QString>{{1003, "单机用户"}})
                || users == (QMap<int, QString>{{1003, "单机用户"}, {1004, "未绑定手机"}}));
    // The lines drawn have to agree with whichever of the two lists was kept.
    EXPECT_EQ(Cards<MainPageTasksSubuserListview_RowItem>(chooser).size(), users.size());
}

TEST_F(TaskPages, TaskPicturesComeThroughOneLocalFile)
{
    const QString folder = TaskPictureLoader::Folder();
    // Empties the folder, so that a file found later can only come from this test.
    QDir(folder).removeRecursively();
    QWidget host;
    // An empty address: grey, nothing fetched.
    PageTasksIndex_RowItem empty(&host);
    empty.LoadPicture(QString());
    EXPECT_FALSE(empty.IsDownloading());
    EXPECT_EQ(empty.PictureLabel()->palette().color(QPalette::Window), QColor(168, 168, 168));
    EXPECT_TRUE(empty.PictureLabel()->styleSheet().contains("background-color:rgb(168,168,168)"));

    // Two cards of one address: one file in the task folder.
    server->sim().clearRequests();
    PageTasksIndex_RowItem first(&host), second(&host);
    // The second card asks without waiting for the first, so two loads for one address may
    // overlap, and both must end with their loading state cleared.
    first.LoadPicture("prj/1/villa.jpeg");
    second.LoadPicture("prj/1/villa.jpeg");
    ASSERT_TRUE(WaitUntil([&] { return !first.IsDownloading() && !second.IsDownloading(); }));
    // The file takes the last part of the address as its name: "prj/1/villa.jpeg" is kept as
    // "villa.jpeg".
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"villa.jpeg"});
    // The end of the download does not yet mean that the picture is on the label, so that is
    // waited for separately.
    EXPECT_TRUE(WaitUntil([&] { return !first.PictureLabel()->pixmap(Qt::ReturnByValue).isNull(); }));

    // A file already there: shown without a request, read on a worker (the
    // card answered before it arrives), the label at the picture's size.
    server->sim().clearRequests();
    PageTasksIndex_RowItem third(&host);
    {
        transfertest::PoolHold hold;
        third.LoadPicture("prj/1/villa.jpeg");
        // Whether to download is settled within the call, even with the pool held; only reading
        // the file waits for a worker.
        EXPECT_FALSE(third.IsDownloading());
        EXPECT_TRUE(third.PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    }
    ASSERT_TRUE(SettlePictureLoads());
    const QPixmap shown = third.PictureLabel()->pixmap(Qt::ReturnByValue);
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(third.PictureLabel()->size(), shown.size());
    // The log was cleared before the third card, so being empty means that it caused no request of
    // any kind.
    EXPECT_TRUE(server->sim().requests().empty());
}

// A component's stored picture is read and decoded on a worker: the view
// has answered (its square empty) before it arrives; one not stored leaves
// the square empty, not the last one's.
TEST_F(TaskPages, AComponentsPictureArrivesAfterTheViewAnswered)
{
    const QString folder = TaskPictureLoader::Folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The name is appended directly, which relies on Folder() returning a path that ends with a
    // separator.
    ASSERT_TRUE(red.save(folder + "held.png", "PNG"));
    MainPageTasksComponent_ImageView view(nullptr);
    {
        transfertest::PoolHold hold;
        view.SetImage(folder + "held.png");
        EXPECT_TRUE(view.PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    }
    ASSERT_TRUE(SettlePictureLoads());
    const QImage shown = view.PictureLabel()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(128, 128)) << "its centred square, scaled to the view's";
    // The middle of the 128 by 128 result, away from edges that scaling could change.
    EXPECT_EQ(shown.pixelColor(64, 64), QColor(Qt::red));
    view.SetImage(folder + "missing.png");
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_TRUE(view.PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(TaskPages, TheMiniListShowsOpensAndDeletes)
{
    // Has to exist although the list is never given it: opening a project goes to the task
    // container, and the test reads the result there.
    MainPageTasks tasks;
    QWidget window;
    // The list is not handed this mask either, yet the message about a refused deletion has to
    // appear on it.
    UiLoadingMask mask(&window);
    MiniMainTasksListView list(nullptr);
    list.slot_mbtn_tasks_refresh_clicked();
    auto lines = Cards<MiniMainTasksList_RowItem>(list);
    // In progress: the brand's project 1 and project 4 of another account.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0)->TitleLabel()->text(), QStringLiteral("湖畔别墅"));
    EXPECT_TRUE(lines.at(0)->IsOwnProject());
    EXPECT_FALSE(lines.at(1)->IsOwnProject());
    // The first project is shown at once.
    EXPECT_EQ(tasks.ProjectIndex()->ProjectId(), 1);
    EXPECT_FALSE(tasks.ProjectIndex()->isHidden());

    // A click opens the project; only the creator's line offers delete.
    lines.at(1)->slot_this_clicked();
    EXPECT_EQ(tasks.ProjectIndex()->ProjectId(), 4);
    // Even after the click, the line of another account's project shows no delete button.
    EXPECT_TRUE(lines.at(1)->DeleteButton()->isHidden());
    lines.at(0)->slot_this_clicked();
    EXPECT_FALSE(lines.at(0)->DeleteButton()->isHidden());

    // The done tab from the cache, without a request.
    server->sim().clearRequests();
    list.slot_mbtn_tasks_done_clicked();
    lines = Cards<MiniMainTasksList_RowItem>(list);
    // The finished project is number 2, the one the fault and the deletions below are aimed at.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0)->TitleLabel()->text(), QStringLiteral("城市公寓"));
    // (The task page it opens fetches only its cards' pictures.)
    for (const sim::RecordedRequest &r : server->sim().requests())
        EXPECT_EQ(r.path.rfind("/rest/", 0), std::string::npos) << r.target;

    // A refused delete.
    server->sim().addFault("/rest/prj/api/2", StatusFault(500, "{\"status\":500}"));
    // The line is clicked first, because it is the click that brings up its delete button.
    lines.at(0)->slot_this_clicked();
    lines.at(0)->DeleteButton()->emitClicked();
    // The text is checked together with visibility, since the mask may be showing something else
    // before the refusal arrives.
    ASSERT_TRUE(WaitUntil([&] { return !mask.isHidden() && mask.textLabel()->text().contains("删除项目失败"); }));
    EXPECT_TRUE(mask.textLabel()->text().startsWith(QStringLiteral("错误：删除项目失败")));
    // A refused deletion must leave the line in the list.
    EXPECT_EQ(Cards<MiniMainTasksList_RowItem>(list).size(), 1);

    // A deletion reloads the projects in progress, whichever tab is chosen.
    server->sim().clearFaults();
    // Fetched again, because the old pointers would dangle if the list had been rebuilt in the
    // meantime.
    lines = Cards<MiniMainTasksList_RowItem>(list);
    lines.at(0)->slot_this_clicked();
    lines.at(0)->DeleteButton()->emitClicked();
    // Waits for the server to have removed the project; fetching the lines afterwards settles the
    // list's own reload.
    ASSERT_TRUE(WaitUntil([&] { return With([](sim::ProjectState &s) { return s.projects.count(2) == 0; }); }));
    lines = Cards<MiniMainTasksList_RowItem>(list);
    // Projects 1 and 4 are the ones in progress, while the chosen status stays at 1, the finished
    // tab.
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(list.Status(), 1);

    // No project of a status: the task page shows its panel.
    With([](sim::ProjectState &s) { s.projects.erase(1); s.projects.erase(4); });
    list.slot_mbtn_tasks_refresh_clicked();
    EXPECT_TRUE(Cards<MiniMainTasksList_RowItem>(list).isEmpty());
    // Project 2 was deleted earlier, and 1 and 4 have just been erased on the server, so the
    // refresh finds nothing to open and the panel takes the page's place.
    EXPECT_FALSE(tasks.NoProject()->isHidden());
}

} // namespace

#include "TaskPagesTest.moc"
