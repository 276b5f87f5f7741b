/*
 * Builds the header and child box shared by the foldable menu rows, and handles filling, clicking
 * and unpicking them. SetItemData creates the child rows through the subclass's MakeChildRow,
 * which may fill its own row the same way, so one call builds a whole branch. A click goes through
 * the subclass's FoldOrUnfold and then either ends there or reports the node. The table later
 * calls UnChooseChildIfId to find the earlier pick down the branch.
 */
#include "library/filters/sidebar/SideBar_ViewTable_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "library/filters/sidebar/SideBar_ViewTable.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <list>

namespace {
const char *const kChoosedPicture = ":images/voq/mini/bg_menu_item_level_3.png";
}

SideBar_ViewTable_RowItem::SideBar_ViewTable_RowItem(int menuType, SideBar_ViewTable *table)
    : Father_Table_Row(table, true)
    , m_table(table)
    , m_menuType(menuType)
{
    m_rowGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_rowGrid);
    // This layout and m_childLayout start without a parent; the setLayout calls below give them to
    // m_header and m_childBox.
    m_headerGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_headerGrid);
    m_childLayout = new QVBoxLayout;
    ThisWidgetCommon::ZeroBoxLayout(m_childLayout);

    m_header = new QWidget(this);
    m_header->setFixedHeight(30);
    m_header->setLayout(m_headerGrid);
    m_nameLabel = new QLabel(m_header);
    m_nameLabel->setTextFormat(Qt::PlainText);  // category names come from the server
    m_nameLabel->setFixedHeight(28);
    m_nameLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_nameLabel->setStyleSheet("background-color:transparent;color:rgb(228,232,255);font:12px;");
    m_foldButton = new My_button_Style_B(2, m_header);
    m_foldButton->setImage(":images/voq/mini/btn_is_fold.png");
    m_foldButton->setClickable(false);
    m_childBox = new QWidget(this);
    m_childBox->setLayout(m_childLayout);
    // Matches m_folded, which starts true.
    m_childBox->hide();

    m_headerGrid->setColumnMinimumWidth(0, 12);
    m_headerGrid->setColumnStretch(0, 0);
    m_headerGrid->setColumnStretch(1, 0);
    m_headerGrid->setColumnMinimumWidth(2, 8);
    m_headerGrid->setColumnStretch(2, 0);
    m_headerGrid->setColumnStretch(3, 1);
    m_headerGrid->addWidget(m_foldButton, 0, 1, Qt::AlignCenter);
    m_headerGrid->addWidget(m_nameLabel, 0, 3, Qt::AlignVCenter);

    m_rowGrid->setRowStretch(0, 0);
    m_rowGrid->setRowStretch(1, 1);
    m_rowGrid->addWidget(m_header, 0, 0);
    m_rowGrid->addWidget(m_childBox, 1, 0);

    connect(this, &ListRowCore::clicked, this, &SideBar_ViewTable_RowItem::slot_this_clicked);
    connect(m_foldButton, &My_button::clicked, this, &SideBar_ViewTable_RowItem::slot_this_clicked);
}

void SideBar_ViewTable_RowItem::SetItemData(int id, MenuItemDataModel *node, bool withChildren)
{
    m_id = id;
    m_node = node;
    m_name = node ? node->GetName() : QString();
    m_nameLabel->setText(m_name);
    // A null node is treated like a childless one: empty name, then the NoChildren hook, and no
    // child rows.
    if (!node || !node->HasChildren()) {
        NoChildren();
        return;
    }
    if (!withChildren)
        return;
    std::list<MenuItemDataModel *> children;
    node->GetChildren(children);
    m_childCount = int(children.size());
    for (MenuItemDataModel *child : children) {
        QWidget *row = MakeChildRow(child->GetId(), child);
        // Locked for the append only. The mutex is not recursive, so holding it during
        // MakeChildRow would deadlock an override that calls ChildRows.
        QMutexLocker lock(&m_childMutex);
        m_childRows.append(row);
    }
    // Added after the loop because SideBar_ViewTable_RowItem_1 works out its height from
    // m_childLayout->count() while rows are being made; a spacer already there would count as one
    // more child.
    m_spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_childLayout->addItem(m_spacer);
}

void SideBar_ViewTable_RowItem::AddChildWidget(QWidget *row)
{
    // The layout belongs to m_childBox, so the row becomes a child of that box and hides and shows
    // with it.
    m_childLayout->addWidget(row, 0, Qt::AlignTop);
}

QList<QWidget *> SideBar_ViewTable_RowItem::ChildRows()
{
    QMutexLocker lock(&m_childMutex);
    return m_childRows;
}

bool SideBar_ViewTable_RowItem::UnChooseChildIfId(int id)
{
    if (id == m_id) {
        // A foldable row never got the chosen look from a click, so there is nothing to take off;
        // it still answers true to end the search.
        if (!m_foldable)
            SetChoosedLook(false);
        return true;
    }
    // Held while the search goes down the branch; each row locks its own mutex, so the nested
    // calls do not block one another.
    QMutexLocker lock(&m_childMutex);
    for (QWidget *widget : m_childRows) {
        if (auto *row = qobject_cast<SideBar_ViewTable_RowItem *>(widget)) {
            if (row->UnChooseChildIfId(id))
                return true;
        } else if (auto *leaf = qobject_cast<SideBar_ViewTable_RowItem_Son *>(widget)) {
            if (leaf->UnChooseIfId(id))
                return true;
        }
    }
    return false;
}

void SideBar_ViewTable_RowItem::SetChoosedLook(bool choosed)
{
    m_choosed = choosed;
    ThisWidgetCommon::SetBackgroundPixmap(this, choosed ? QString(kChoosedPicture) : QString(), 0,
                                          false);
}

void SideBar_ViewTable_RowItem::slot_this_clicked()
{
    // Must come first, as the tests below read the new state. With SideBar_ViewTable_RowItem_1, a
    // click on a folded row turns m_folded from true to false and reports the node; the next click
    // turns it back to true and returns before the signal.
    FoldOrUnfold();
    if (!m_foldable)
        SetChoosedLook(true);
    else if (m_folded) {
        unselect();
        return;
    }
    emit signal_this_clicked(m_menuType, m_id, m_node);
}

void SideBar_ViewTable_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Row::enterEvent(event);
}

void SideBar_ViewTable_RowItem::leaveEvent(QEvent *event)
{
    // A null event is ignored rather than passed to the base class.
    if (event)
        Father_Table_Row::leaveEvent(event);
}
