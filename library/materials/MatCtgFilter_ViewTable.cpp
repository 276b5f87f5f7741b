#include "library/materials/MatCtgFilter_ViewTable.h"

#include "data/records/MenuItemDataModel.h"
#include "library/materials/MatCtgFilter.h"
#include "library/materials/MatCtgFilter_RowItem.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QVBoxLayout>

#include <list>

MatCtgFilter_ViewTable::MatCtgFilter_ViewTable(MatCtgFilter *filter, int unused)
    : FatherTableFastReload(filter, 4), m_filter(filter), m_unused(unused)
{
}

MatCtgFilter_ViewTable::~MatCtgFilter_ViewTable()
{
    close_loads();
}

void MatCtgFilter_ViewTable::SetParentNode(MenuItemDataModel *node)
{
    m_node = node;
    start_load(0);
}

void MatCtgFilter_ViewTable::load_data(int)
{
    request_reload();
}

void MatCtgFilter_ViewTable::build_rows()
{
    clear_rows();
    if (!m_node || !m_node->HasChildren()) {
        box_layout()->addWidget(filler_widget());
        return;
    }
    std::list<MenuItemDataModel *> children;
    m_node->GetChildren(children);
    MatCtgFilter_RowItem *first = nullptr;
    {
        QMutexLocker lock(&m_buildMutex);
        for (MenuItemDataModel *child : children) {
            auto *row = new MatCtgFilter_RowItem(this);
            box_layout()->addWidget(row);
            row->SetItemData(child->GetId(), child);
            {
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(row);
            }
            connect(row, &MatCtgFilter_RowItem::signal_this_clicked, m_filter,
                    &MatCtgFilter::slot_level_2_item_clicked);
            if (!first)
                first = row;
        }
    }
    box_layout()->addWidget(filler_widget());
    if (first)
        first->SetChoosed();
}

void MatCtgFilter_ViewTable::slot_my_item_clicked(int type, int id, MenuItemDataModel *node)
{
    m_choosedId = id;
    emit signal_my_item_clicked(type, id, node);
}

MatCtgFilter_ViewTable_2::MatCtgFilter_ViewTable_2(MatCtgFilter *filter, int unused)
    : MatCtgFilter_ViewTable(filter, unused)
{
}

void MatCtgFilter_ViewTable_2::build_rows()
{
    clear_rows();
    if (!m_node) {
        box_layout()->addWidget(filler_widget());
        return;
    }
    std::list<MenuItemDataModel *> children;
    m_node->GetChildren(children);
    {
        QMutexLocker lock(&m_buildMutex);
        for (MenuItemDataModel *child : children) {
            auto *row = new MatCtgFilter_RowItem2(this);
            box_layout()->addWidget(row);
            row->SetItemData(child->GetId(), child);
            {
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(row);
            }
            connect(row, &MatCtgFilter_RowItem::signal_this_clicked, m_filter,
                    &MatCtgFilter::slot_level_3_item_clicked);
        }
        // "全部": the subcategory with everything below it.
        auto *all = new MatCtgFilter_RowItem2(this);
        all->SetItemData(0, nullptr);
        all->NameLabel()->setText(QStringLiteral("全部"));
        box_layout()->insertWidget(0, all);
        {
            QMutexLocker rows(&m_rowMutex);
            m_rows.prepend(all);
        }
        connect(all, &MatCtgFilter_RowItem::signal_this_clicked, m_filter, &MatCtgFilter::slot_level_3_item_clicked);
        all->SetChoosed();
    }
    box_layout()->addWidget(filler_widget());
}
