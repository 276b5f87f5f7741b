#include "shell/TopBar.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "library/filters/dropdown/DropDownFilterListMenu.h"
#include "library/filters/dropdown/DropDownFilter_Btn.h"
#include "shell/MainWindow.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonStyleHint.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/avatars/UI_UserAvatar.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace {

QWidget *ColouredStrip(int width, int height)
{
    auto *strip = new QWidget();
    if (width > 0)
        strip->setFixedWidth(width);
    strip->setFixedHeight(height);
    ThisWidgetCommon::SetBackgroundColor(strip, 20, 172, 213, 0);
    return strip;
}

My_button *TabButton(QWidget *parent, const QString &picture)
{
    auto *tab = new My_button(2, parent);
    tab->setImage(picture);
    return tab;
}

} // namespace

TopBar::TopBar(QWidget *window) : QWidget(nullptr), m_window(qobject_cast<MainWindow *>(window))
{
    BuildBar();
    UiDriverManager::instance()->RegisterUi(this, UiDriverManager::UiTopBar);
}

void TopBar::BuildBar()
{
    setAutoFillBackground(true);
    m_leftEdge = ColouredStrip(1, 60);
    m_bar = ColouredStrip(0, 60);
    m_rightEdge = ColouredStrip(1, 60);

    m_logo = new QLabel(this);
    m_logo->setFixedSize(44, 50);
    m_logo->setStyleSheet("background:url(:/images/voqvr/ic_vr_logo.png);");
    m_avatar = new UI_UserAvatar(46, 46, this, ":/images/voqvr/avatar/bg_default_avatar_mask.png",
                                 ":/images/voqvr/avatar/bg_default_avatar_small.png");
    m_nick = new Clickable_QLabel(this);
    m_nick->setTextFormat(Qt::PlainText);  // the account's nick, as the server has it
    m_nick->setStyleSheet("color:rgb(253,253,253);font:14px");
    m_nick->setText(QString::fromUtf8("请登录"));
    m_mini = new My_button(2, this);
    m_mini->setImage(":/images/voqvr/bt_window_mini.png");
    m_close = new My_button(2, this);
    m_close->setImage(":/images/voqvr/bt_window_close.png");
    m_tabSceneLib = TabButton(this, ":images/voqvr/topbar/bt_vr_scene_lib.png");
    m_tabMatCenter = TabButton(this, ":images/voqvr/topbar/bt_material_center.png");
    m_tabUserCenter = new MyButtonStyleHint(2, this, ":images/control_common/ic_dot_red.png", 14, 14, 102, 12);
    m_tabUserCenter->setImage(":images/voqvr/topbar/bt_user_center.png");
    m_city = new DropDownFilter_Btn(this, QString::fromUtf8("全国"));
    QMap<QString, QString> cityStyles;
    const QString cityStyle =
        ".DropDownFilter_Btn{background: rgb(20,172,213);border:1px solid rgb(20,172,213);border-radius: 3px;}";
    for (const char *key : {"enter_style", "leave_style", "enter_style_new", "leave_style_new"})
        cityStyles.insert(key, cityStyle);
    cityStyles.insert("txt_style", "GN_QLabel{color: rgb(253,253,253);font:14px;}");
    cityStyles.insert("txt_style_new", "GN_QLabel{color: rgb(253,253,253);font:14px;}");
    cityStyles.insert("pic_on", ":images/voqvr/main/v1/ic_fold_off.png");
    cityStyles.insert("pic_off", ":images/voqvr/main/v1/ic_fold_off.png");
    cityStyles.insert("x", "-10");
    cityStyles.insert("y", "20");
    m_city->SetStyleMap(cityStyles);
    m_cityList = new DropDownFilterListMenu(672, this);
    m_cityList->setFixedSize(88, 184);
    m_cityList->SetAllItemText(QString::fromUtf8("全国"));

    m_barGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_barGrid);
    m_barGrid->setColumnStretch(0, 0);
    m_barGrid->setColumnStretch(1, 1);
    m_barGrid->setColumnStretch(2, 0);
    m_barGrid->addWidget(m_leftEdge, 0, 0);
    m_barGrid->addWidget(m_bar, 0, 1);
    m_barGrid->addWidget(m_rightEdge, 0, 2);

    m_innerGrid = new QGridLayout(m_bar);
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_innerGrid->setRowStretch(0, 0);
    m_innerGrid->setRowMinimumHeight(0, 30);
    m_innerGrid->setRowStretch(1, 1);
    m_innerGrid->setRowStretch(2, 0);
    m_buttonRow = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_buttonRow);
    m_contentRow = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_contentRow);
    m_innerGrid->addLayout(m_contentRow, 0, 0, 2, 1);
    m_innerGrid->addLayout(m_buttonRow, 0, 0);

    m_buttonRow->setColumnStretch(2, 1);
    m_buttonRow->setColumnMinimumWidth(8, 5);
    m_buttonRow->setColumnMinimumWidth(11, 5);
    m_buttonRow->addWidget(m_mini, 0, 9, Qt::AlignTop);
    m_buttonRow->addWidget(m_close, 0, 10, Qt::AlignTop);

    const int widths[] = {48, 105, 95, 450, 0, 0, 8, 255};
    for (int col = 0; col < 8; ++col) {
        m_contentRow->setColumnMinimumWidth(col, widths[col]);
        m_contentRow->setColumnStretch(col, col == 4 ? 1 : 0);
    }
    m_contentRow->addWidget(m_logo, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_contentRow->addWidget(m_city, 0, 2, Qt::AlignLeft | Qt::AlignVCenter);
    m_contentRow->addWidget(m_avatar, 0, 5);
    m_contentRow->addWidget(m_nick, 0, 7, Qt::AlignLeft);
    m_tabRow = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_tabRow);
    for (int col = 0; col < 3; ++col)
        m_tabRow->setColumnMinimumWidth(col, 150);
    m_tabRow->setColumnStretch(3, 1);
    m_tabRow->addWidget(m_tabSceneLib, 0, 0);
    m_tabRow->addWidget(m_tabMatCenter, 0, 1);
    m_tabRow->addWidget(m_tabUserCenter, 0, 2);
    m_contentRow->addLayout(m_tabRow, 0, 3);

    connect(UiDriverManager::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &TopBar::Slot_ReloadUI);
    connect(m_mini, &My_button::clicked, UiDriverManager::instance(), &UiDriverManager::WindowShowSmall);
    connect(m_close, &My_button::clicked, UiDriverManager::instance(), &UiDriverManager::WindowCloseHide);
    connect(m_avatar, &UI_UserAvatar::Signal_head_pic_clicked, this, &TopBar::Slot_AvatarClicked);
    connect(m_nick, &Clickable_QLabel::clicked, this, &TopBar::Slot_AvatarClicked);
    connect(m_cityList, &DropDownFilterListMenu::signals_clicked_tag_changed, UiDriverManager::instance(),
            &UiDriverManager::Slot_CityFilterChanged);
    {
        QMutexLocker lock(&m_tabMutex);
        m_tabs.insert(UiDriverManager::UiSceneLibPage, m_tabSceneLib);
        m_tabs.insert(UiDriverManager::UiMatCenterPage, m_tabMatCenter);
        m_tabs.insert(UiDriverManager::UiUserCenterPage, m_tabUserCenter);
        for (auto it = m_tabs.constBegin(); it != m_tabs.constEnd(); ++it) {
            it.value()->setKey(it.key());
            connect(it.value(), &My_button::Iclicked, this, &TopBar::slot_btn_tab_clicked);
        }
    }
    m_avatar->resetAvatar();
    m_tabUserCenter->setHintHidden(true);
    m_avatar->show();
    m_nick->show();
    m_cityList->raise();
    m_city->BindListMenu(m_cityList);
    m_cityList->stackUnder(m_city);
    m_cityList->hide();
}

My_button *TopBar::tab(int key) const
{
    return m_tabs.value(key);
}

void TopBar::SetLoggedInUser(const std::string &nick, const std::string &avatarUrl)
{
    m_avatar->setAvatarUrl(GbkToQString(avatarUrl));
    SetNickText(GbkToQString(nick));
    m_cityList->Refresh();
}

void TopBar::SetNickText(const QString &nick)
{
    m_nick->setText(ThisStringCommon::ElideChars(nick, 0, 10));
}

void TopBar::SelectTab(int key)
{
    SetTabSelected(key);
    UiDriverManager::instance()->Slot_TopBar_TabNavigation_Switch(key);
}

void TopBar::SetTabSelected(int key)
{
    QMutexLocker lock(&m_tabMutex);
    bool focused = false;
    for (auto it = m_tabs.constBegin(); it != m_tabs.constEnd(); ++it) {
        My_button *tab = it.value();
        const bool chosen = it.key() == key;
        tab->setClickable(!chosen);
        tab->setState(chosen ? 2 : 1);
        if (!chosen && !focused) {
            tab->setFocus();
            focused = true;
        }
    }
}

void TopBar::SetFrandleProgressBar(QWidget *) {}

void TopBar::slot_btn_tab_clicked(int _key)
{
    SelectTab(_key);
    if (_key == UiDriverManager::UiUserCenterPage)
        Slot_set_tab_hint_on(UiDriverManager::UiUserCenterPage, false);
}

void TopBar::Slot_set_tab_hint_on(int tabType, bool isOn)
{
    if (tabType != UiDriverManager::UiUserCenterPage)
        return;
    QMutexLocker lock(&m_tabMutex);
    m_tabUserCenter->setHintHidden(!isOn);
}

void TopBar::Slot_AvatarClicked()
{
    SelectTab(UiDriverManager::UiUserCenterPage);
    UiDriverManager::instance()->Slot_AvatarClickedToUserAccount();
}

void TopBar::Slot_ReloadUI(QString key_name, QString str_json)
{
    if (!key_name.contains("TopBar"))
        return;
    if (key_name.contains("/Avatar"))
        m_avatar->setAvatarUrl(str_json);
    else if (key_name.contains("/Nick"))
        m_nick->setText(str_json);
}

void TopBar::mousePressEvent(QMouseEvent *event)
{
    if (m_window)
        m_window->DragMousePress(event);
}

void TopBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_window)
        m_window->DragMouseRelease(event);
}

void TopBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_window)
        m_window->DragMouseMove(event);
}
