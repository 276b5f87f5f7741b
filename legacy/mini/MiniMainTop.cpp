/*
 * Lays out a fixed-size strip of a window and turns clicks on it into calls on the UI hub. The
 * constructor creates the widgets group by group, places them in nested grids, wires the signals,
 * fills the map from tab code to button, and registers with the hub last, when every member is
 * set. A click on a live tab travels through its key to slot_btn_menu_clicked, which updates the
 * tab row and then asks the hub to switch pages. The tab map is the state guarded by the mutex;
 * SelectTabButton and LiveTab take that lock themselves, so their callers must not hold it.
 */
#include "legacy/mini/MiniMainTop.h"

#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/bars/Ui_KeySearcher.h"
#include "legacy/mini/MiniMain.h"
#include "legacy/mini/MiniMainMiddle.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/avatars/UI_UserAvatar.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QGridLayout>
#include <QLabel>
#include <QMutexLocker>

namespace {

// The frame count has to fit how the button is used: the callers here pass 3 for live tabs, which
// get a chosen state, 2 for ordinary buttons and 1 for pictures that cannot be clicked.
My_button *PictureButton(int frames, const QString &picture, const QString &tip, QWidget *parent)
{
    auto *button = new My_button(frames, parent);
    button->setImage(picture);
    button->setToolTip(tip);
    return button;
}

// A grey button that only shows a picture.
My_button *DeadButton(const QString &picture, const QString &tip, QWidget *parent)
{
    My_button *button = PictureButton(1, picture, tip, parent);
    button->setClickable(false);
    return button;
}

// The two texts are plain char pointers, so the tip has to be decoded as UTF-8 when the button is
// made.
struct TabSpec {
    const char *tip;
    int frames;
    const char *picture;
    int code; // 0: not live
};

// Row i becomes m_tabs[i] and lands in grid column i + 1. The code travels with its row, so
// reordering rows moves tabs on screen without changing where a click leads. The loops and m_tabs
// count on exactly six rows.
const TabSpec kTabs[6] = {
    {"云模型库", 3, ":images/voq/mini/btn_menu1.png", MiniMainTop::TabModelLibrary},
    {"协同设计", 3, ":images/voq/mini/btn_menu6.png", MiniMainTop::TabTasks},
    {"项目组", 1, ":images/voq/bogus/gray/top_menu2.png", 0},
    {"我的方案", 1, ":images/voq/bogus/gray/top_menu3.png", 0},
    {"我的模型", 3, ":images/voq/mini/btn_menu4.png", MiniMainTop::TabMyModels},
    {"任务大厅", 1, ":images/voq/bogus/gray/top_menu5.png", 0},
};

} // namespace

// The owner is kept apart from Qt's parent link, because Slot_my_collections_show later needs the
// frame that was passed in here.
MiniMainTop::MiniMainTop(QWidget *parent)
    : QWidget(parent)
    , m_owner(parent)
{
    setFixedSize(280, 168);
    ThisWidgetCommon::SetBackgroundPixmap(this, ":/images/voq/mini/bg_top.png", 0, false);
    BuildTitleBar();
    BuildUserRow();
    m_searcher = new Ui_KeySearcher(this);
    BuildTabRow();

    // The build steps above must run first, since this grid takes over their widgets and inner
    // grids. The minimum heights add up to 28 + 67 + 39 + 1 = 135 of the 168 pixels, which leaves
    // 33 for the searcher in row 3 and the stretching row 2.
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowMinimumHeight(0, 28);
    m_grid->setRowMinimumHeight(1, 67);
    m_grid->setRowStretch(2, 1);
    m_grid->setRowMinimumHeight(4, 39);
    m_grid->setRowMinimumHeight(5, 1);
    m_grid->addWidget(m_titleBar, 0, 0);
    m_grid->addLayout(m_userGrid, 1, 0);
    m_grid->addWidget(m_searcher, 3, 0, Qt::AlignCenter);
    m_grid->addLayout(m_tabGrid, 4, 0);

    // The logout button floats over the user row while the pointer is in
    // the title area.
    m_logout = PictureButton(2, ":images/voq/mini/btn_user_logout.png", QStringLiteral("退出登录"), this);
    m_logout->setObjectName(QStringLiteral("userRowLogout"));
    // Placed by hand and not through a grid, so showing or hiding it never shifts the user row. It
    // covers x 243 to 269 and y 35 to 61, inside the row that starts at y 28.
    m_logout->setGeometry(243, 35, 26, 26);
    m_logout->raise();

    // Needs the title bar, user row, searcher and logout button to exist already, as it uses them
    // as senders.
    Connect();
    {
        // The block ends the lock before SelectTabButton below, which locks the same non-recursive
        // mutex and would otherwise wait forever.
        QMutexLocker lock(&m_mutex);
        for (int column = 0; column < 6; ++column) {
            if (!kTabs[column].code)
                continue;
            My_button *tab = m_tabs[column];
            m_tabMap.insert(kTabs[column].code, tab);
            // The key is what Iclicked hands to the slot, so it must equal the code under which
            // the tab sits in the map.
            tab->setKey(kTabs[column].code);
            connect(tab, &My_button::Iclicked, this, &MiniMainTop::slot_btn_menu_clicked);
        }
    }
    SelectTabButton(TabModelLibrary);
    // Hidden at the start; enterEvent brings it up when the pointer arrives.
    m_logout->hide();
    UiDriverManager::instance()->RegisterUi(this, UiDriverManager::UiMiniMainTop);
}

// Widgets and layouts belong to the QObject tree and are deleted with it; the pointers in m_tabMap
// own nothing.
MiniMainTop::~MiniMainTop() = default;

void MiniMainTop::BuildTitleBar()
{
    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(28);
    m_logo = new QWidget(m_titleBar);
    ThisWidgetCommon::SetBackgroundPixmap(m_logo, ":/images/voq/common/bg_title.png", 0, false);
    m_logo->setGeometry(8, 8, 99, 16);
    m_close = PictureButton(2, ":/images/voq/common/btn_close_window_2.png", QStringLiteral("最小化到系统托盘"), m_titleBar);
    m_close->setGeometry(247, 2, 31, 24);
    m_minimise = PictureButton(2, ":images/voq/common/btn_mini_window_2.png", QStringLiteral("最小化到任务栏"), m_titleBar);
    m_minimise->setGeometry(214, 2, 31, 24);
    m_sizeSwitch = PictureButton(2, ":images/voq/common/btn_withdraw.png", QStringLiteral("切换迷你界面"), m_titleBar);
    m_sizeSwitch->setGeometry(181, 2, 31, 24);
    // Each 2-pixel separator fills the gap to the left of a button: 247 - 2 = 245, 214 - 2 = 212
    // and 181 - 2 = 179. The buttons are 31 wide, so 214 + 31 = 245 is also where the next
    // separator starts. Moving a button means moving its separator too.
    const int xs[3] = {245, 212, 179};
    for (int i = 0; i < 3; ++i) {
        m_separators[i] = new QWidget(m_titleBar);
        ThisWidgetCommon::SetBackgroundPixmap(m_separators[i], ":images/voq/common/bg_separated.png", 0, false);
        m_separators[i]->setGeometry(xs[i], 1, 2, 27);
    }
}

void MiniMainTop::BuildUserRow()
{
    m_avatar = new UI_UserAvatar(this);
    m_nick = new C_TextButton_A(this);
    m_nick->setStyleSheet("color:rgb(228,232,255);font:bold 14px;");
    m_nick->setText(QStringLiteral("会员名"));
    m_title = new QLabel(this);
    m_title->setStyleSheet("color:rgb(228,232,255);font:12px;");
    m_title->setText(QStringLiteral("建筑设计师"));
    // A hidden widget takes no room in a layout, so row 2 of the info grid then acts as a plain
    // spacer.
    m_title->hide();

    m_apps[0] = PictureButton(2, ":images/voq/mini/btn_app_1.png", QStringLiteral("我的收藏"), this);
    m_apps[1] = DeadButton(":images/voq/bogus/gray/application2.png", QStringLiteral("客户管理"), this);
    m_apps[2] = DeadButton(":images/voq/bogus/gray/application3.png", QStringLiteral("模型上传"), this);
    m_apps[3] = DeadButton(":images/voq/bogus/gray/application4.png", QStringLiteral("我的相册"), this);
    m_apps[4] = PictureButton(2, ":images/voq/mini/btn_app_5.png", QStringLiteral("行业资讯"), this);
    m_apps[5] = PictureButton(2, ":images/voq/mini/btn_comments.png", QStringLiteral("消息盒子"), this);
    m_newsCount = new QLabel(this);
    m_newsCount->setStyleSheet("color:rgb(228,232,255);font:12px;");
    m_newsCount->setText("0");

    // The inner grids are made without a parent. addLayout hands each one to the grid around it,
    // and the chain ends in m_grid, which belongs to this widget.
    m_appGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_appGrid);
    for (int column = 0; column <= 4; ++column)
        m_appGrid->setColumnMinimumWidth(column, 25);
    // The empty stretching column pushes the message button and its count, in columns 6 and 7, to
    // the right edge. That is why m_apps[5] is not placed by the loop.
    m_appGrid->setColumnStretch(5, 1);
    for (int column = 0; column <= 4; ++column)
        m_appGrid->addWidget(m_apps[column], 0, column, Qt::AlignVCenter);
    m_appGrid->addWidget(m_apps[5], 0, 6, Qt::AlignVCenter);
    m_appGrid->addWidget(m_newsCount, 0, 7, Qt::AlignBottom);

    m_infoGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_infoGrid);
    m_infoGrid->setRowMinimumHeight(0, 4);
    m_infoGrid->setRowMinimumHeight(1, 24);
    m_infoGrid->setRowStretch(2, 1);
    m_infoGrid->setRowMinimumHeight(3, 23);
    m_infoGrid->setRowMinimumHeight(4, 4);
    m_infoGrid->addWidget(m_nick, 1, 0, Qt::AlignVCenter);
    m_infoGrid->addWidget(m_title, 2, 0, Qt::AlignTop);
    m_infoGrid->addLayout(m_appGrid, 3, 0);

    m_userGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_userGrid);
    // The margins and the avatar column take 4 + 77 + 12 = 93 of the 280 pixels, so the info
    // column can grow to 187.
    m_userGrid->setColumnMinimumWidth(0, 4);
    m_userGrid->setColumnMinimumWidth(1, 77);
    m_userGrid->setColumnStretch(2, 1);
    m_userGrid->setColumnMinimumWidth(3, 12);
    m_userGrid->addWidget(m_avatar, 0, 1, Qt::AlignVCenter);
    m_userGrid->addLayout(m_infoGrid, 0, 2);
}

void MiniMainTop::BuildTabRow()
{
    m_tabGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_tabGrid);
    m_tabGrid->setColumnMinimumWidth(0, 10);
    for (int column = 1; column <= 5; ++column)
        m_tabGrid->setColumnMinimumWidth(column, 50);
    m_tabGrid->setColumnStretch(6, 1);
    m_tabGrid->setColumnMinimumWidth(7, 12);
    for (int i = 0; i < 6; ++i) {
        const TabSpec &spec = kTabs[i];
        m_tabs[i] = PictureButton(spec.frames, spec.picture, QString::fromUtf8(spec.tip), this);
        // Dead tabs also stay out of m_tabMap, so SelectTabButton cannot make them clickable
        // again.
        if (!spec.code)
            m_tabs[i]->setClickable(false);
        m_tabGrid->addWidget(m_tabs[i], 0, i + 1, Qt::AlignBottom);
    }
}

void MiniMainTop::Connect()
{
    UiDriverManager *hub = UiDriverManager::instance();
    connect(m_minimise, &My_button::clicked, hub, &UiDriverManager::WindowShowSmall);
    connect(m_close, &My_button::clicked, hub, &UiDriverManager::WindowCloseHide);
    connect(m_sizeSwitch, &My_button::clicked, hub, &UiDriverManager::Slot_switch_normal_max_size);
    connect(m_nick, &C_TextButton::clicked, this, &MiniMainTop::slot_open_user_center);
    connect(m_avatar, &UI_UserAvatar::Signal_head_pic_clicked, this, &MiniMainTop::slot_open_user_center);
    connect(m_logout, &My_button::clicked, this, &MiniMainTop::slot_clicked_btn_user_logout);
    connect(m_searcher, &Ui_KeySearcher::signal_search_key_changed, hub, &UiDriverManager::Slot_key_search_changed);
    connect(m_searcher, &Ui_KeySearcher::signal_click_btn_ok, hub, &UiDriverManager::Slot_do_key_search);
    // Queued, so the searcher shows the count from its own event loop and not inside the hub's
    // emit.
    connect(hub, &UiDriverManager::signal_show_search_result_count, m_searcher, &Ui_KeySearcher::slot_show_result_list,
            Qt::QueuedConnection);
    // The hub is the context object, so the connection ends when either the hub or the searcher is
    // destroyed.
    connect(m_searcher, &Ui_KeySearcher::signal_result_btn_clicked, hub, [hub](int page) { hub->SwitchPage(page); });
    connect(m_apps[0], &My_button::clicked, this, &MiniMainTop::Slot_my_collections_show);
    connect(m_apps[4], &My_button::clicked, hub, &UiDriverManager::Slot_hot_news_box_show_no_delay,
            Qt::QueuedConnection);
    connect(m_apps[5], &My_button::clicked, hub, &UiDriverManager::Slot_user_news_box_show, Qt::QueuedConnection);
}

// Walks the whole map, so the previous choice is reset without being remembered. A code that is
// not in the map, such as 0, leaves every live tab at rest and clickable.
void MiniMainTop::SelectTabButton(int code)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_tabMap.cbegin(); it != m_tabMap.cend(); ++it) {
        const bool chosen = it.key() == code;
        it.value()->setClickable(!chosen);
        it.value()->setState(chosen ? 3 : 1);
    }
}

void MiniMainTop::SetUserInfo(QString name, QString avatar_url)
{
    m_avatar->setAvatarUrl(avatar_url);
    m_nick->setText(name);
}

void MiniMainTop::ClearUserInfo()
{
    m_avatar->resetAvatar();
    m_nick->setText(QStringLiteral("用户名"));
}

void MiniMainTop::SetUnreadNewsCount(int count)
{
    m_newsCount->setText(count > 0 ? QString::number(count) : QString());
}

void MiniMainTop::ClearSearch()
{
    m_searcher->ClearKeyword();
}

// Columns count from 1 as in the tab grid: 1 gives m_tabs[0], 6 gives m_tabs[5], while 0 and 7
// give null. AppButton counts from 0 instead.
My_button *MiniMainTop::TabButton(int column) const
{
    return column >= 1 && column <= 6 ? m_tabs[column - 1] : nullptr;
}

My_button *MiniMainTop::LiveTab(int code)
{
    QMutexLocker lock(&m_mutex);
    return m_tabMap.value(code, nullptr);
}

My_button *MiniMainTop::AppButton(int index) const
{
    return index >= 0 && index < 6 ? m_apps[index] : nullptr;
}

void MiniMainTop::slot_open_user_center()
{
    UiDriverManager::instance()->SetLoginUserField(QString::fromStdString(HOST_ACCOUNT_WEB) + "/");
}

void MiniMainTop::slot_clicked_btn_user_logout()
{
    UiDriverManager::instance()->Logout(0);
}

// Marks the tab first, then sends the hub the page number that belongs to the code. The default
// branch serves TabModelLibrary and also any unknown code, which opens page 301 with no tab
// marked.
void MiniMainTop::slot_btn_menu_clicked(int code)
{
    SelectTabButton(code);
    UiDriverManager *hub = UiDriverManager::instance();
    switch (code) {
    case TabMyModels:
        hub->Slot_TopBar_TabNavigation_Switch(314);
        hub->Slot_mini_middle_page_switch(314, false);
        break;
    case TabTasks:
        hub->Slot_TopBar_TabNavigation_Switch(315);
        hub->Slot_mini_middle_page_switch(315, false);
        hub->Slot_main_tmp_page_switch(3);
        break;
    default:
        hub->Slot_TopBar_TabNavigation_Switch(301);
        hub->Slot_mini_middle_page_switch(301, true);
        break;
    }
}

void MiniMainTop::Slot_my_collections_show()
{
    // The cast gives null when the owner is null or of another class; the click then has no
    // effect.
    auto *frame = qobject_cast<MiniMain *>(m_owner);
    if (frame && frame->GetMiddle())
        frame->GetMiddle()->changebuttonselect(316);
}

// Press, move and release all have to reach the hub for a drag to work. The base handler is not
// called, because it would ignore the event and pass it on to the parent widget.
void MiniMainTop::mousePressEvent(QMouseEvent *event)
{
    UiDriverManager::instance()->MainWindowMousePress(event);
}

void MiniMainTop::mouseReleaseEvent(QMouseEvent *event)
{
    UiDriverManager::instance()->MainWindowMouseRelease(event);
}

void MiniMainTop::mouseMoveEvent(QMouseEvent *event)
{
    UiDriverManager::instance()->MainWindowMouseMove(event);
}

// Qt sends no leave event to a parent when the pointer moves onto one of its children, so the
// logout button stays visible while the pointer is over it.
void MiniMainTop::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_logout->show();
}

void MiniMainTop::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_logout->hide();
}
