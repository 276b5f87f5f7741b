#include "legacy/browse/filters/ShopItemFilterMenu.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/filters/FilterListMenu.h"

#include <QGridLayout>
#include <QLabel>

#include <cstdio>
#include <exception>

namespace {

namespace FILE_LOCAL {
const char kNormal[] = "color:rgb(51,51,51);font:14px;";
const char kBackground[] = ":/images/voq/main/bg_item_filter.png";
} // namespace FILE_LOCAL

const char kChosen[] = "color:rgb(0,98,157);font:14px;";
const char kBackgroundHover[] = ":/images/voq/main/bg_item_filter_hover.png";

} // namespace

ShopItemFilterMenu::ShopItemFilterMenu(int pageType, QWidget *filterBar, int menuIndex)
    : QWidget(filterBar)
    , m_filterBar(filterBar)
    , m_menuIndex(menuIndex)
    , m_pageType(pageType)
{
    setFixedSize(106, 20);
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundPixmap(this, QString::fromLatin1(FILE_LOCAL::kBackground), 0, false);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);  // attribute names and values come from the server
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnMinimumWidth(0, 10);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(3, 3);
    m_grid->setRowMinimumHeight(1, 1);
    m_grid->addWidget(m_text, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_popup = new FilterListMenu(pageType, this, menuIndex);
    connect(this, &ShopItemFilterMenu::clicked, this, &ShopItemFilterMenu::slot_clicked_btn_drop_down);
    ResetText();
}

void ShopItemFilterMenu::ResetText()
{
    m_text->setStyleSheet(QString::fromLatin1(FILE_LOCAL::kNormal));
    m_text->setText(m_attributeName);
}

void ShopItemFilterMenu::SetAttribute(int attributeId, const QString &name)
{
    m_attributeId = attributeId;
    m_attributeName = name;
    ResetText();
    m_popup->SetAttributeId(attributeId);
}

void ShopItemFilterMenu::ReloadList()
{
    slot_refresh_list();
}

void ShopItemFilterMenu::slot_click_after(QString text)
{
    if (text.isEmpty()) {
        ResetText();
    } else {
        m_text->setStyleSheet(QString::fromLatin1(kChosen));
        m_text->setText(text);
    }
    m_popup->hide();
}

void ShopItemFilterMenu::slot_clicked_btn_drop_down()
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    m_popup->setGeometry(corner.x() - 25, corner.y() + 25, 250, 400);
    m_popup->show();
}

void ShopItemFilterMenu::slot_refresh_list()
{
    m_popup->ReloadList();
}

void ShopItemFilterMenu::mousePressEvent(QMouseEvent *event)
{
    try {
        QWidget::mousePressEvent(event);
        m_pressed = true;
    } catch (const std::exception &) {
        std::puts("catch_error");
    }
}

void ShopItemFilterMenu::mouseReleaseEvent(QMouseEvent *event)
{
    try {
        QWidget::mouseReleaseEvent(event);
        if (m_pressed) {
            m_pressed = false;
            emit clicked();
        }
    } catch (const std::exception &) {
        std::puts("catch_error");
    }
}

void ShopItemFilterMenu::enterEvent(QEvent *)
{
    ThisWidgetCommon::SetBackgroundPixmap(this, QString::fromLatin1(kBackgroundHover), 0, false);
}

void ShopItemFilterMenu::leaveEvent(QEvent *)
{
    ThisWidgetCommon::SetBackgroundPixmap(this, QString::fromLatin1(FILE_LOCAL::kBackground), 0, false);
}
