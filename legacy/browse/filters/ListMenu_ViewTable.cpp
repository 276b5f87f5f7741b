#include "legacy/browse/filters/ListMenu_ViewTable.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/AttributeDataModel.h"
#include "legacy/browse/filters/ListMenu_ViewTable_RowItem.h"
#include "shell/UiDriverManager.h"

#include <QVBoxLayout>

ListMenu_ViewTable::ListMenu_ViewTable(int pageType, int menuIndex)
    : Father_Table(nullptr, 2, true)
    , m_menuIndex(menuIndex)
    , m_pageType(pageType)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    ThisWidgetCommon::SetBackgroundColor(m_inner, 255, 255, 255, 0);
    ThisWidgetCommon::SetBackgroundColor(m_filler, 255, 255, 255, 0);
}

ListMenu_ViewTable::~ListMenu_ViewTable()
{
    close_loads();
}

void ListMenu_ViewTable::SetAttributeId(int id)
{
    m_attributeId = id;
}

void ListMenu_ViewTable::load_data(int)
{
    set_ready();
}

void ListMenu_ViewTable::build_rows()
{
    clear_rows();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    AttributeDataModel attribute;
    hub->GetPageItem(attribute, m_pageType, m_menuIndex, m_attributeId);
    const QMap<int, AttributeValueDataModel> values = attribute.Get_Values();
    if (values.isEmpty()) {
        box_layout()->addWidget(m_filler);
        return;
    }
    QMutexLocker lock(&m_mutex);
    auto makeRow = [&](int valueId, const AttributeValueDataModel &value) {
        auto *row = new ListMenu_ViewTable_RowItem(m_pageType, this);
        row->SetItemData(valueId, value, m_menuIndex);
        connect(row, &ListMenu_ViewTable_RowItem::signal_this_clicked, hub, &UiDriverManager::Slot_FilterMenuClick);
        return row;
    };
    AttributeValueDataModel all;
    all.Set_Id(0);
    all.Set_AttributeId(attribute.Get_Id());
    all.Set_Name(QStringLiteral("全部     "));
    // The all row goes first, in the layout and in the row list.
    add_row(makeRow(0, all));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        add_row(makeRow(it.key(), it.value()));
    box_layout()->addWidget(m_filler, 0, Qt::AlignTop);
}
