/*
 * Builds the bottom bar: settings and transfer buttons on the left, user counters on the right,
 * and a history popup that opens above the transfer button. The constructor hides the counters and
 * the popup before it registers the bar with the hub. From then on ShowCount reveals the online
 * counter, ShowTransferHistory selects a page and may open the popup, and the status slots switch
 * the transfer button's animation.
 */
#include "legacy/mini/MiniMainBottom.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/buttons/Ui_MyGifButton.h"
#include "legacy/windows/TransferHistoryWidget.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// Also the popup's offset to the left of the transfer button, so its right edge meets the button's
// left edge.
const int kHistoryWidth = 680;
const int kHistoryHeight = 500;
const char kCountStyle[] = "color:rgb(120,125,129);";

} // namespace

MiniMainBottom::MiniMainBottom()
    : QWidget(nullptr)
{
    setFixedSize(280, 33);
    ThisWidgetCommon::SetBackgroundPixmap(this, ":/images/voq/mini/bg_bottom.png", 0, false);

    m_onlineIcon = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_onlineIcon, ":images/voq/mini/icon_online_user.png", 0, true);
    m_onlineLabel = new QLabel(QStringLiteral("在线: "), this);
    m_onlineCount = new C_TextButton(this);
    m_onlineCount->setToolTip(QStringLiteral("点击刷新在线人数"));
    m_onlineCount->setText("---");
    m_separator = new QWidget(this);
    m_separator->setFixedSize(1, 9);
    ThisWidgetCommon::SetBackgroundColor(m_separator, 120, 125, 129, 0);
    m_memberLabel = new QLabel(QStringLiteral("会员: "), this);
    m_memberCount = new QLabel("---", this);
    // The cast gives the braced list one element type, QLabel pointer, which the loop needs.
    for (QLabel *label : {m_onlineLabel, static_cast<QLabel *>(m_onlineCount), m_memberLabel, m_memberCount})
        label->setStyleSheet(kCountStyle);

    m_transfer = new Ui_MyGifButton(1, this);
    m_transfer->setImage(":images/voq/mini/btn_transfer_history.png");
    m_transfer->SetGif(":images/voq/mini/btn_transfering.gif");
    m_transfer->setToolTip(QStringLiteral("查看传输记录"));
    m_transfer->move(37, 4);
    m_history = new TransferHistoryWidget(kHistoryWidth, kHistoryHeight, this);
    m_settings = new My_button(2, this);
    m_settings->setImage(":images/voq/mini/btn_open_setting.png");
    m_settings->setToolTip(QStringLiteral("设置"));
    m_settings->setGeometry(8, 4, 22, 22);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Column 0 is empty and takes the spare width, which pushes the counters right and leaves room
    // for the two buttons placed by hand: settings covers x 8 to 29, transfer starts at 37.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnMinimumWidth(1, 18);
    m_grid->setColumnMinimumWidth(4, 16);
    m_grid->setColumnMinimumWidth(7, 13);
    m_grid->addWidget(m_onlineIcon, 0, 1, Qt::AlignVCenter);
    m_grid->addWidget(m_onlineLabel, 0, 2, Qt::AlignVCenter);
    m_grid->addWidget(m_onlineCount, 0, 3, Qt::AlignVCenter);
    m_grid->addWidget(m_separator, 0, 4, Qt::AlignCenter);
    m_grid->addWidget(m_memberLabel, 0, 5, Qt::AlignVCenter);
    m_grid->addWidget(m_memberCount, 0, 6, Qt::AlignVCenter);

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(m_transfer, &My_button::clicked, this, &MiniMainBottom::Slot_btn_open_transfer_history_clicked);
    // Queued, so the hub's slot runs from the event loop after the click handling has returned.
    connect(m_settings, &My_button::clicked, hub, &UiDriverManager::Slot_user_setting_box_show, Qt::QueuedConnection);
    connect(m_onlineCount, &C_TextButton::clicked, this, &MiniMainBottom::Slot_btn_online_counts_clicked);

    // An explicit hide() keeps these children hidden when the bar itself is shown.
    for (QWidget *hidden : {m_onlineIcon, static_cast<QWidget *>(m_onlineLabel), static_cast<QWidget *>(m_onlineCount),
                            m_separator, static_cast<QWidget *>(m_memberLabel), static_cast<QWidget *>(m_memberCount),
                            static_cast<QWidget *>(m_history)})
        hidden->hide();
    hub->RegisterUi(this, UiDriverManager::UiMiniMainBottom);
}

MiniMainBottom::~MiniMainBottom() = default;

void MiniMainBottom::ShowTransferHistory(int page, bool popup)
{
    // The page changes even when the popup is already open or is not asked for.
    m_history->Slot_Menu_changed(page);
    if (!popup || !m_history->isHidden())
        return;
    // Screen coordinates: with the button at (1000, 800) the popup starts at (320, 295) and, 500
    // high, ends 5 px above the button.
    const QPoint origin = m_transfer->mapToGlobal(QPoint(0, 0));
    m_history->setGeometry(origin.x() - kHistoryWidth, origin.y() - 505, m_history->width(), m_history->height());
    m_history->show();
}

void MiniMainBottom::ShowCount(int count)
{
    // isHidden() tells whether the label itself was hidden, not whether the bar is on screen, so
    // the three widgets are shown once. The separator and member widgets stay hidden here.
    if (m_onlineCount->isHidden()) {
        m_onlineIcon->show();
        m_onlineLabel->show();
        m_onlineCount->show();
    }
    m_onlineCount->setText(QString::number(count));
}

void MiniMainBottom::Slot_btn_open_transfer_history_clicked()
{
    ShowTransferHistory(-1, true);
}

void MiniMainBottom::Slot_btn_online_counts_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->RequestRefreshOnlineCount(1);
}

// Shares its name with the overload below, so a connect by member pointer must pick one with
// qOverload.
void MiniMainBottom::Slot_switch_status_btn_open_transfer_history(bool _is_show_loading)
{
    m_transfer->ShowGif(_is_show_loading);
}

void MiniMainBottom::Slot_switch_status_btn_open_transfer_history()
{
    Slot_switch_status_btn_open_transfer_history(false);
}
