/*
 * Assembles the user centre frame and switches between its pages. The constructor queues its work
 * through SlicedBuild in a fixed order: menu, pages, layout with connections, then the first page.
 * A menu click runs SwitchPage, which records the index in m_current, and then ReloadCurrentPage,
 * which refreshes the page that m_current names. The hub's reload signal takes a separate path and
 * only changes the counters on two menu entries. Entries and pages are held in maps by the same
 * index, so an index must mean the same in both.
 */
#include "usercenter/frame/MainPageUserCenter.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "usercenter/account/UserCenterPageAccount.h"
#include "usercenter/help/UserCenterPageCustomersService.h"
#include "usercenter/help/UserCenterPageValueAdd.h"
#include "usercenter/materials/UserCenterPageMat.h"
#include "usercenter/panoramas/My360PanoPage.h"
#include "usercenter/projects/UserCenterPageMyProject.h"
#include "usercenter/scenes/UserCenterPageSceneLib.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/MainPageUserCenterButtonMenu.h"
#include "widgets/kit/windows/SlicedBuild.h"

#include <QGridLayout>

namespace {

// An entry's row is a grid row of the menu panel and must be even, because the odd rows are 1 px
// gaps: row 4 is the third visible entry.
struct MenuEntry
{
    int index;
    const char *name;
    int row;  // in the menu panel; -1: not placed
};

// In the order they are made.
const MenuEntry kEntries[] = {
    {MainPageUserCenter::PageSceneLib, "下载场景库", 0},  {MainPageUserCenter::PageMat, "我的素材库", 2},
    {MainPageUserCenter::PagePlans, "我的方案库", 4},     {MainPageUserCenter::PageValueAdd, "增值服务", -1},
    {MainPageUserCenter::PageAccount, "帐号管理", 8},     {MainPageUserCenter::PagePanoramas, "我的全景图", 6},
    {MainPageUserCenter::PageHelp, "帮助中心", 10},
};

const char kSiblingToolImage[] = ":images/voqvr/plugins/VRFrandle/btn_start_up_randle.png";

} // namespace

MainPageUserCenter::MainPageUserCenter(QWidget *parent, SlicedBuild *build)
    : QWidget(parent), m_parent(parent), m_className(QStringLiteral("MainPageUserCenter"))
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    // With a build, a step may run after the constructor has returned, so the lambdas capture the
    // pointers by value and the page accessors give null until their step is done.
    SlicedBuild::Do(build, [this] {
        m_menuPanel = new QWidget(this);
        ThisWidgetCommon::SetBackgroundColor(m_menuPanel, 51, 57, 61, 0);
        BuildMenu();
    });
    // The pages must be queued before the layout step, because BuildLayout places whatever m_pages
    // holds at that moment.
    BuildPages(build);
    SlicedBuild::Do(build, [this] {
        // On the menu's dark column below its entries: a child of the column.
        m_siblingTool = new My_button(2, m_menuPanel);
        m_siblingTool->setImage(kSiblingToolImage);
        m_siblingTool->setToolTip(QString::fromUtf8("Frandle：一键转换3DMAX到VR场景"));
        BuildLayout();
        // The button is in no layout, so its place is fixed by hand. By their minimum heights the
        // menu rows end at 6*80 + 6*1 = 486 px, which leaves y = 628 clear below them.
        m_siblingTool->move(30, 628);
        m_siblingTool->raise();

        // Only the placed entries are connected; the hidden one never reaches Slot_BtnMenuClicked.
        for (MainPageUserCenterButtonMenu *entry : m_menuMap)
            connect(entry, &Clickable_QLabel::Iclicked, this, &MainPageUserCenter::Slot_BtnMenuClicked);
        UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
        connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, this, &MainPageUserCenter::Slot_ReloadUI);
        connect(m_siblingTool, &My_button::clicked, hub, &UiDriverManager::Slot_StartVRFrandle);
    });
    SlicedBuild::Do(build, [this] {
        // This shows the first page without refreshing it, so reloadCount() is still 0 after the
        // build. Registering comes last, so that the hub is given a page that is complete.
        SwitchPage(PageSceneLib);
        MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiUserCenterPage);
    });
}

QList<int> MainPageUserCenter::MenuOrder()
{
    // Kept by hand beside kEntries: the order must match the rising rows there (0, 2, 4, 6, 8,
    // 10), so change both together.
    return {PageSceneLib, PageMat, PagePlans, PagePanoramas, PageAccount, PageHelp};
}

void MainPageUserCenter::BuildMenu()
{
    for (const MenuEntry &e : kEntries) {
        auto *entry = new MainPageUserCenterButtonMenu(m_menuPanel);
        entry->setName(QString::fromUtf8(e.name));
        entry->setCountHidden(true);
        entry->SetIndex(e.index);
        m_entries.insert(e.index, entry);
        // A negative row keeps the entry in m_entries, where menuEntry() finds it, but out of
        // m_menuMap, so it is never placed, marked or connected.
        if (e.row < 0)
            entry->setHidden(true);
        else
            m_menuMap.insert(e.index, entry);
    }
}

// Each page is inserted under its enum value as soon as it exists. The order of the steps does not
// affect lookup, as QMap sorts by key.
void MainPageUserCenter::BuildPages(SlicedBuild *build)
{
    // A page a step; the largest hand steps of their own to the build.
    SlicedBuild::Do(build, [this, build] {
        m_sceneLib = new UserCenterPageSceneLib(this, build);
        m_pages.insert(PageSceneLib, m_sceneLib);
    });
    SlicedBuild::Do(build, [this] {
        m_materials = new UserCenterPageMat(this);
        m_pages.insert(PageMat, m_materials);
    });
    SlicedBuild::Do(build, [this, build] {
        m_project = new UserCenterPageMyProject(this, build);
        m_pages.insert(PagePlans, m_project);
    });
    SlicedBuild::Do(build, [this] {
        m_valueAdd = new UserCenterPageValueAdd(this);
        m_account = new UserCenterPageAccount(this);
        m_help = new UserCenterPageCustomersService(this);
        m_pages.insert(PageValueAdd, m_valueAdd);
        m_pages.insert(PageAccount, m_account);
        m_pages.insert(PageHelp, m_help);
    });
    SlicedBuild::Do(build, [this] {
        m_panoramas = new My360PanoPage(this);
        m_pages.insert(PagePanoramas, m_panoramas);
    });
}

void MainPageUserCenter::BuildLayout()
{
    m_mainLayout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_mainLayout);
    m_mainLayout->setColumnStretch(0, 0);
    m_mainLayout->setColumnMinimumWidth(0, 220);
    m_mainLayout->setColumnStretch(1, 1);
    m_mainLayout->addWidget(m_menuPanel, 0, 0);
    // All pages share one cell, so they would overlap without SwitchPage, which leaves at most one
    // of them visible.
    for (QWidget *page : m_pages)
        m_mainLayout->addWidget(page, 0, 1);

    m_menuLayout = new QGridLayout(m_menuPanel);
    ThisWidgetCommon::ZeroGridLayout(m_menuLayout);
    // Covers rows 0 to 11, enough for six entries and their gaps. A seventh entry in row 12 would
    // need a higher limit here.
    for (int i = 0; i <= 5; ++i) {
        m_menuLayout->setRowMinimumHeight(2 * i, 80);
        m_menuLayout->setRowStretch(2 * i, 0);
        m_menuLayout->setRowMinimumHeight(2 * i + 1, 1);
        m_menuLayout->setRowStretch(2 * i + 1, 0);
    }
    // The empty row 14 takes the spare height and so keeps the entries packed at the top.
    m_menuLayout->setRowStretch(14, 1);
    for (const MenuEntry &e : kEntries) {
        if (e.row >= 0)
            m_menuLayout->addWidget(m_entries.value(e.index), e.row, 0);
    }
}

void MainPageUserCenter::SwitchPage(int index)
{
    // Stored even when no page has this index: after SwitchPage(5) everything is hidden and
    // ReloadCurrentPage finds nothing to refresh. SwitchPage(3) shows its page but marks no entry,
    // since 3 is not in m_menuMap.
    m_current = index;
    for (auto it = m_menuMap.constBegin(); it != m_menuMap.constEnd(); ++it)
        it.value()->setSelected(it.key() == index);
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it)
        it.value()->setVisible(it.key() == index);
}

void MainPageUserCenter::ReloadCurrentPage(bool toFirstPage)
{
    // Must come before the switch below, because SwitchPage changes m_current and so decides which
    // page is refreshed.
    if (toFirstPage)
        SwitchPage(PageSceneLib);
    // Counts calls rather than refreshes: the help page falls to the default case and still adds
    // one.
    ++m_reloads;
    switch (m_current) {
    case PageSceneLib:
        m_sceneLib->Refresh(true, false);
        break;
    case PageMat:
        m_materials->Refresh();
        break;
    case PagePlans:
        m_project->Refresh(true);
        break;
    case PageValueAdd:
        m_valueAdd->Refresh();
        break;
    case PageAccount:
        m_account->RequestBonusPointRefresh();
        break;
    case PagePanoramas:
        m_panoramas->Refresh();
        break;
    default:
        break;
    }
}

void MainPageUserCenter::Slot_BtnMenuClicked(int index)
{
    SwitchPage(index);
    ReloadCurrentPage(false);
}

void MainPageUserCenter::Slot_ReloadUI(QString key_name, QString str_json)
{
    // A substring test, so text around the class name does not matter, and other keys sent through
    // the hub are dropped here.
    if (!key_name.contains(m_className))
        return;
    bool ok = false;
    const int count = str_json.toInt(&ok);
    // The hub is connected after BuildMenu has run, so both entries exist when its signal arrives.
    // "12" sets 12, while empty text or "abc" fails to parse and sets 0.
    if (key_name.contains(QLatin1String("/MatNum")))
        m_entries.value(PageMat)->setCount(ok ? count : 0);
    if (key_name.contains(QLatin1String("/SceneNum")))
        m_entries.value(PageSceneLib)->setCount(ok ? count : 0);
}
