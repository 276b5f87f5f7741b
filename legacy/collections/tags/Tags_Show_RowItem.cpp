#include "legacy/collections/tags/Tags_Show_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>

namespace {

const char *const kEnterStyle =
    ".MyButtonAlphaBack{background: rgb(181,187,217);border:1px solid rgb(145,169,196);border-radius: 3px;}";
const char *const kLeaveStyle =
    ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(150,149,146);border-radius: 3px;}";

} // namespace

Tags_Show_RowItem::Tags_Show_RowItem(QWidget *table)
    : Father_Table_Flow_FastReload_Row(table)
    , m_table(table)
{
    setFixedHeight(20);
    m_button = new MyButtonAlphaBack(this, 1, true);
    m_button->setStyles(kEnterStyle, kLeaveStyle);
    m_button->setTextStyle("color: rgb(51,51,51);");
    m_button->setShadowOffset(0, 0);
    m_button->setFixedHeight(18);
    m_button->setIconVisible(false, QString());
    m_button->setText(QStringLiteral("某个标签"));
    // The tags are shown, not followed: no pointing hand.
    m_button->setCursor(Qt::ArrowCursor);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowMinimumHeight(2, 1);
    m_grid->addWidget(m_button, 1, 0);
    connect(this, &Tags_Show_RowItem::clicked, this, &Tags_Show_RowItem::slot_this_clicked);
    connect(m_button, &MyButtonAlphaBack::clicked, this, &Tags_Show_RowItem::slot_mbtn_album_name_clicked);
}

void Tags_Show_RowItem::SetData(int position, QString tag)
{
    m_position = position;
    m_button->setText(tag);
    m_button->setFixedWidth(15 * tag.size() + 10);
}

bool Tags_Show_RowItem::UnChooseIfId(int position)
{
    if (position != m_position)
        return false;
    m_button->setSelected(false);
    return true;
}

void Tags_Show_RowItem::slot_this_clicked()
{
    ThisWidgetCommon::SetBackgroundColor(this, 190, 190, 190, 0);
    emit signal_this_clicked(m_position);
}

void Tags_Show_RowItem::slot_mbtn_album_name_clicked()
{
    if (m_position > 0)
        m_button->setSelected(true);
    emit signal_this_clicked(m_position);
}

void Tags_Show_RowItem::enterEvent(QEvent *)
{
}

void Tags_Show_RowItem::leaveEvent(QEvent *)
{
}
