#include "widgets/kit/windows/UI_ActionMsgNotice.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/UiHub.h"
#include "widgets/kit/buttons/My_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGridLayout>
#include <QLabel>
#include <QPropertyAnimation>

namespace {

const char kIconOk[] = ":images/voqvr/notice/ic_notice.png";

// The notice as assistive tools see it: an alert (a plain widget reads as a
// mere client area, whose showing a screen reader does not announce).
QAccessibleInterface *NoticeAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("UI_ActionMsgNotice") || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
}

void InstallNoticeAccessible()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(NoticeAccessible);
}

} // namespace

UI_ActionMsgNotice::UI_ActionMsgNotice(QWidget *host, int hostWidth, int hostHeight)
    : WidgetAlphaBase(host), m_host(host), m_hostWidth(hostWidth), m_hostHeight(hostHeight)
{
    InstallNoticeAccessible();
    BuildNotice();
    UiHub::Instance()->RegisterUi(this, UiHub::UiActionNotice);
}

UI_ActionMsgNotice::LimitLook UI_ActionMsgNotice::LimitLookOf(const QString &kind)
{
    if (kind == QLatin1String("sceneLimite"))
        return {":images/voqvr/notice/bg_notice_msg_002.png", QPoint(70, 43),
                QString::fromUtf8("您的场景下载次数已用完 请联系客服获取更多次数")};
    if (kind == QLatin1String("matLimite_VIP"))
        return {":images/voqvr/notice/bg_notice_msg_003.png", QPoint(132, 41),
                QString::fromUtf8("会员素材数量已达上限 请联系客服升级")};
    return {":images/voqvr/notice/bg_notice_msg_001.png", QPoint(77, 40),
            QString::fromUtf8("您的素材数量已达上限 请联系客服提升额度")};
}

QString UI_ActionMsgNotice::ChatUrl()
{
    return QString::fromStdString(URL_SERVICE_CHAT).arg(QString::fromStdString(CUSTOMER_SERVICE_CHAT_NUMBER));
}

void UI_ActionMsgNotice::BuildNotice()
{
    setFixedSize(MinWidth, Height);
    // What the notice shows is built on the content, whose picture fades.
    QWidget *look = content();
    m_panel = new QWidget(look);
    m_text = new QLabel(m_panel);
    m_text->setTextFormat(Qt::PlainText);  // notices carry the servers' messages
    m_text->setStyleSheet("color:rgb(253,253,253);font:18px;");
    m_text->setText(QString::fromUtf8("此处应有掌声十个字符"));
    m_backing = new QWidget(m_panel);
    m_backing->setFixedHeight(Height);
    ThisWidgetCommon::SetBackgroundColorAlpha(m_backing, 3, 3, 3, 200, 0);
    m_icon = new QWidget(m_panel);
    SetNoticeIcon(kIconOk);
    m_picture = new QWidget(look);
    m_picturePath = LimitLookOf(QString()).picture;
    ThisWidgetCommon::SetBackgroundPixmap(m_picture, m_picturePath, 0, true);
    // An invisible hot spot over the picture's link text: on the notice
    // itself, which takes the pointer (the picture, at the notice's corner,
    // only shows).
    m_link = new My_button(2, this);
    m_link->setFixedSize(32, 17);
    m_link->setAccessibleName(QString::fromUtf8("客服"));

    m_outerGrid = new QGridLayout(look);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    m_outerGrid->addWidget(m_panel, 0, 0);
    m_outerGrid->addWidget(m_picture, 0, 0);
    m_panelGrid = new QGridLayout(m_panel);
    ThisWidgetCommon::ZeroGridLayout(m_panelGrid);
    m_panelGrid->addWidget(m_backing, 0, 0);
    m_backingGrid = new QGridLayout(m_backing);
    ThisWidgetCommon::ZeroGridLayout(m_backingGrid);
    m_backingGrid->setRowStretch(0, 0);
    m_backingGrid->setRowStretch(1, 1);
    m_backingGrid->setRowStretch(2, 0);
    m_backingGrid->setColumnStretch(0, 1);
    m_backingGrid->setColumnMinimumWidth(0, 30);
    m_backingGrid->setColumnStretch(1, 0);
    m_backingGrid->setColumnStretch(2, 0);
    m_backingGrid->setColumnMinimumWidth(2, 10);
    m_backingGrid->setColumnStretch(3, 0);
    m_backingGrid->setColumnStretch(4, 1);
    m_backingGrid->addWidget(m_icon, 1, 0, Qt::AlignRight);
    m_backingGrid->addWidget(m_text, 1, 3, Qt::AlignLeft);

    connect(m_link, &My_button::clicked, this, &UI_ActionMsgNotice::Slot_ql_mode_pic_clicked);
    m_backing->lower();
    move((m_hostWidth - MinWidth) / 2, (m_hostHeight - Height) / 2);
    hide();
    m_modes.insert(1, m_panel);
    m_modes.insert(2, m_picture);
    m_link->hide();
}

void UI_ActionMsgNotice::ShowMode(int mode)
{
    for (auto it = m_modes.constBegin(); it != m_modes.constEnd(); ++it)
        it.value()->setVisible(it.key() == mode);
    m_link->setVisible(mode == 2);
    RenewPicture();
}

void UI_ActionMsgNotice::SetNoticeIcon(QString path)
{
    m_iconPath = path;
    ThisWidgetCommon::SetBackgroundPixmap(m_icon, path, 0, true);
    RenewPicture();
}

void UI_ActionMsgNotice::ShowNotice(QString text, int xOffset)
{
    ShowMode(1);
    m_text->setText(text);
    SetReadableText(text);
    const int bytes = ThisStringCommon::Local8BitLength(text);
    const int width = qBound(int(MinWidth), 9 * bytes + 90, int(MaxWidth));
    setFixedSize(width, Height);
    RenewPicture();
    PlaceAndFade(xOffset, TextFadeMs);
}

void UI_ActionMsgNotice::ShowLimitNotice(QString kind, int xOffset)
{
    ShowMode(2);
    const LimitLook look = LimitLookOf(kind);
    m_picturePath = look.picture;
    ThisWidgetCommon::SetBackgroundPixmap(m_picture, look.picture, 0, true);
    m_link->move(look.link);
    SetReadableText(look.text);
    setFixedSize(m_picture->size());
    RenewPicture();
    PlaceAndFade(xOffset, LimitFadeMs);
}

void UI_ActionMsgNotice::PlaceAndFade(int xOffset, int durationMs)
{
    // Integer division rounds toward zero, as the placement asks.
    move((m_hostWidth + xOffset - width()) / 2, (m_hostHeight - height()) / 2);
    show();
    raise();
    // Also when a notice replaces one still fading: each message is told.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    auto *fade = new QPropertyAnimation(this, "opacity", this);
    fade->setDuration(durationMs);
    fade->setKeyValueAt(0, 0.1);
    fade->setKeyValueAt(0.25, 1.0);
    fade->setKeyValueAt(0.75, 1.0);
    fade->setKeyValueAt(1, 0.1);
    fade->setEndValue(0.1);
    connect(fade, &QPropertyAnimation::finished, this, &UI_ActionMsgNotice::Slot_opacity_animation_finished);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void UI_ActionMsgNotice::Slot_opacity_animation_finished()
{
    hide();
}

void UI_ActionMsgNotice::Slot_ql_mode_pic_clicked()
{
    const QString url = ChatUrl();
    LogInfo("UI_ActionMsgNotice::Slot_ql_mode_pic_clicked " + url);
    ThisWidgetCommon::OpenUrl(url);
}

#include "moc_UI_ActionMsgNotice.cpp"
