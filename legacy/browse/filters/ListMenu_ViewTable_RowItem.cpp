#include "legacy/browse/filters/ListMenu_ViewTable_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/filters/ListMenu_ViewTable.h"

#include <QGridLayout>
#include <QLabel>

namespace {

namespace FILE_LOCAL {
const char kNormal[] = "background-color:transparent;color:black;font:14px;";
} // namespace FILE_LOCAL

const char kHovered[] = "background-color:transparent;color:black;font:bold 16px;";

} // namespace

ListMenu_ViewTable_RowItem::ListMenu_ViewTable_RowItem(int pageType, ListMenu_ViewTable *list)
    : Father_Table_Row(list, true)
    , m_list(list)
    , m_pageType(pageType)
{
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);  // attribute values come from the server
    m_name->setFixedHeight(28);
    m_name->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_name->setStyleSheet(QString::fromLatin1(FILE_LOCAL::kNormal));
    m_line = new QLabel(this);
    m_line->setFixedHeight(3);
    m_line->setStyleSheet(QStringLiteral(
        "border:0px; border-top-width:1px; border-top-color:darkgray; border-top-style:solid; "));
    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(m_line, 1, 1, Qt::AlignLeft);
    connect(this, &ListRowCore::clicked, this, &ListMenu_ViewTable_RowItem::slot_this_clicked);
}

void ListMenu_ViewTable_RowItem::SetItemData(int valueId, const AttributeValueDataModel &value, int menuIndex)
{
    m_valueId = valueId;
    m_value = value;
    m_valueName = value.Get_Name();
    m_menuIndex = menuIndex;
    m_name->setText(m_valueName);
    m_line->setFixedWidth(20 * m_valueName.size());
}

void ListMenu_ViewTable_RowItem::slot_this_clicked()
{
    const QString name = m_valueName == QStringLiteral("全部     ") ? QString() : m_valueName;
    emit signal_this_clicked(m_pageType, m_menuIndex, m_valueId, m_value.Get_AttributeId(), name);
}

void ListMenu_ViewTable_RowItem::enterEvent(QEvent *)
{
    m_name->setStyleSheet(QString::fromLatin1(kHovered));
    m_name->setText(QStringLiteral(">") + m_valueName);
}

void ListMenu_ViewTable_RowItem::leaveEvent(QEvent *)
{
    m_name->setStyleSheet(QString::fromLatin1(FILE_LOCAL::kNormal));
    m_name->setText(m_valueName);
}
