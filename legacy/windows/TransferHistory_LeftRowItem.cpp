#include "legacy/windows/TransferHistory_LeftRowItem.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>

#include <iostream>

namespace {

struct TabLook {
    const char *text;
    const char *icon;
};

TabLook LookOf(int key)
{
    switch (key) {
    case 1:
        return {"正在下载", ":images/voq/tranfer_history/icon_download.png"};
    case 3:
        return {"正在上传", ":images/voq/tranfer_history/icon_upload.png"};
    default:
        return {"已完成", ":images/voq/tranfer_history/icon_finished.png"};
    }
}

} // namespace

TransferHistory_LeftRowItem::TransferHistory_LeftRowItem(int key, QWidget *parent)
    : QLabel(parent)
    , m_key(key)
    , m_parent(parent)
{
    setupUi();
}

void TransferHistory_LeftRowItem::setupUi()
{
    setFixedSize(136, 28);
    m_icon = new QWidget(this);
    m_icon->setFixedSize(14, 15);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFixedHeight(15);
    m_text->setStyleSheet(QStringLiteral("font:12px;"));
    m_badge = new QLabel(this);
    m_badge->setFixedSize(13, 16);
    m_badge->setStyleSheet(QStringLiteral("background-color:rgb(0,126,255);border:1px solid rgb(0,107,207);"
                                          "border-radius:2px;color:rgb(253,253,253);"));
    m_badge->setAlignment(Qt::AlignCenter);

    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setColumnMinimumWidth(0, 35);
    grid->setColumnMinimumWidth(1, 78);
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(3, 5);
    grid->addWidget(m_icon, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_text, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_badge, 0, 2, Qt::AlignLeft | Qt::AlignVCenter);

    const TabLook look = LookOf(m_key);
    SetText(QString::fromUtf8(look.text));
    SetIcon(QString::fromLatin1(look.icon));
    SetHoverImage(QStringLiteral(":images/voq/tranfer_history/bg_left_item_hover.png"));
    m_badge->hide();
}

void TransferHistory_LeftRowItem::SetText(const QString &text)
{
    m_text->setText(text);
}

void TransferHistory_LeftRowItem::SetIcon(const QString &picture)
{
    ThisWidgetCommon::SetBackgroundPixmap(m_icon, picture, 0, true);
}

void TransferHistory_LeftRowItem::SetHoverImage(const QString &picture)
{
    m_hoverPicture = picture;
}

void TransferHistory_LeftRowItem::SetCount(int count)
{
    m_badge->setVisible(count >= 1);
    QString text = QString::number(count);
    if (count > 99 || text.size() > 3)
        text = QStringLiteral("99+");
    m_badge->setText(text);
    m_badge->setFixedWidth(8 * text.size() + 3);
}

void TransferHistory_LeftRowItem::SetSelected()
{
    m_selected = true;
    if (!m_hoverPicture.isEmpty())
        ThisWidgetCommon::SetBackgroundPixmap(this, m_hoverPicture, 0, false);
}

void TransferHistory_LeftRowItem::SetUnselected()
{
    m_selected = false;
    if (!m_hoverPicture.isEmpty())
        ThisWidgetCommon::SetBackgroundPixmap(this, QString(), 0, false);
}

void TransferHistory_LeftRowItem::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!m_selected)
        m_pressed = true;
}

void TransferHistory_LeftRowItem::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (m_selected || !m_pressed)
        return;
    m_pressed = false;
    try {
        emit Iclicked(m_key);
    } catch (...) {
        std::cout << "catch_error" << std::endl;
    }
}

void TransferHistory_LeftRowItem::enterEvent(QEvent *event)
{
    QLabel::enterEvent(event);
    if (!m_selected && !m_hoverPicture.isEmpty())
        ThisWidgetCommon::SetBackgroundPixmap(this, m_hoverPicture, 0, false);
}

void TransferHistory_LeftRowItem::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (!m_selected && !m_hoverPicture.isEmpty())
        ThisWidgetCommon::SetBackgroundPixmap(this, QString(), 0, false);
}
