/*
 * Turns the driver's map of tag ids and names into a column of reusable row widgets. ReloadTags
 * creates rows only when there are more tags than before, refills the others and hides the
 * surplus, then fits the widget's height to the list. A click on a row marks it as the chosen one
 * and is then signalled with its position and tag id. One mutex guards the rows and their data
 * nodes.
 */
#include "legacy/collections/MyUiMyTagsList.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"

#include <QGridLayout>
#include <QMutexLocker>
#include <QScrollArea>
#include <QVBoxLayout>

MyUiMyTagsList::MyUiMyTagsList(QWidget *parent)
    : QWidget(parent)
{
    // The height stays 0 until ReloadTags has counted the tags.
    setFixedSize(280, 0);
    m_line = new QWidget(this);
    m_line->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(m_line, 64, 75, 93, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet("QScrollArea{background:transparent;} QScrollArea > QWidget > QWidget{background:transparent;}");
    m_content = new QWidget;
    // The layout is set on the content before setWidget, as QScrollArea requires, and the scroll
    // area then owns the content.
    m_box = new QVBoxLayout(m_content);
    ThisWidgetCommon::ZeroBoxLayout(m_box);
    m_scroll->setWidget(m_content);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(3, 1);
    m_grid->setColumnMinimumWidth(0, 25);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_line, 1, 1);
    m_grid->addWidget(m_scroll, 2, 1);
}

// Defined here because destroying the unique_ptr items needs the complete MenuItemDataModel, which
// the header only declares.
MyUiMyTagsList::~MyUiMyTagsList() = default;

void MyUiMyTagsList::ReloadTags()
{
    auto *driver = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
    if (!m_loaded) {
        driver->ApiGetMyTags();
        m_loaded = true;
    }
    QMap<int, QString> tags;
    driver->GetMyTagList(tags);

    int position = 0;
    // The mutex is not recursive: nothing called while it is held may enter another method of this
    // class that locks it.
    QMutexLocker lock(&m_mutex);
    // QMap iterates in ascending key order, so positions follow the tag ids: tags 7 and 3 give
    // position 0 to tag 3 and position 1 to tag 7.
    for (auto it = tags.cbegin(); it != tags.cend(); ++it, ++position) {
        auto item = std::make_unique<MenuItemDataModel>();
        item->Set_Id(it.key());
        item->Set_Name(it.value());
        SideBar_ViewTable_RowItem_Son *row = m_rows.value(position, nullptr);
        if (!row) {
            row = new SideBar_ViewTable_RowItem_Son(m_content);
            // The node is read at click time, not captured, because a reused row may carry another
            // tag by then. A row without a node reports tag id 0.
            connect(row, &SideBar_ViewTable_RowItem_Son::signal_this_clicked, this,
                    [this, row](int, int, MenuItemDataModel *) {
                        MenuItemDataModel *node = row->GetItem();
                        slot_this_clicked(row->GetId(), node ? node->GetId() : 0);
                    });
            m_box->addWidget(row, 32);
            m_rows.insert(position, row);
        }
        // The row gets its new node before the old one is freed by the assignment to m_items
        // below, so it is never left pointing at a deleted node.
        row->SetItemData(position, item.get());
        row->show();
        if (int(m_items.size()) <= position)
            m_items.resize(position + 1);
        m_items[position] = std::move(item);
    }
    // Surplus rows are hidden, not deleted, and keep their nodes in m_items, ready for a longer
    // list.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.key() >= tags.size())
            it.value()->hide();
    }
    // Each tag counts for 24 pixels up to a limit of 385: 3 tags give 72, 17 would need 408 and
    // scroll within 385. The extra pixel is the line above the list.
    const int height = qMin(24 * tags.size(), 385);
    m_scroll->setFixedHeight(height);
    setFixedHeight(height + 1);
}

void MyUiMyTagsList::ChooseRow(int position)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.key() == position)
            it.value()->SetChoosed();
        else
            it.value()->UnChooseIfId(it.key());
    }
}

void MyUiMyTagsList::ClearChoice()
{
    // Positions start at 0, so -1 matches no row and every row takes the unchoose branch.
    ChooseRow(-1);
}

int MyUiMyTagsList::RowCount()
{
    QMutexLocker lock(&m_mutex);
    int shown = 0;
    // isHidden() looks at the row's own flag, so rows are counted correctly even while the list
    // itself is not on screen.
    for (SideBar_ViewTable_RowItem_Son *row : qAsConst(m_rows))
        shown += row->isHidden() ? 0 : 1;
    return shown;
}

SideBar_ViewTable_RowItem_Son *MyUiMyTagsList::Row(int position)
{
    QMutexLocker lock(&m_mutex);
    return m_rows.value(position, nullptr);
}

void MyUiMyTagsList::slot_this_clicked(int _type, int _key)
{
    // ChooseRow has released the mutex by the time the signal goes out, so a receiver may call
    // Row() or RowCount().
    ChooseRow(_type);
    emit signal_btn_Iclicked(_type, _key);
}
