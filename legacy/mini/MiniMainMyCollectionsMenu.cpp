/*
 * Shows a back button and three fixed rows, and turns a click on a row into the page code that
 * goes with it. The row index ties everything together: it is the node's id, the key of both maps
 * and the position in the table. A click marks the row first and then sends the code, while
 * SelectRow alone only marks.
 */
#include "legacy/mini/MiniMainMyCollectionsMenu.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QMutexLocker>
#include <QVBoxLayout>

namespace {

struct CollectionsRow {
    const char *text;
    int code;
};

// The position here is the row index, so callers that pass 0 or 2 depend on this order: 0 gives
// 31601 and 2 gives 31603.
const CollectionsRow kRows[3] = {
    {"我的未分类模型", 31601},
    {"我的本地模型", 31604},
    {"我的相册", 31603},
};

} // namespace

MiniMainMyCollectionsMenu::MiniMainMyCollectionsMenu(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(280, 499);
    m_back = new My_button(2, this);
    m_back->setImage(":images/voq/mini/btn_back.png");
    m_separator = new QWidget(this);
    m_separator->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(m_separator, 64, 75, 93, 0);
    m_rowBox = new QVBoxLayout;
    ThisWidgetCommon::ZeroBoxLayout(m_rowBox);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowMinimumHeight(0, 25);
    // The empty row 3 takes the spare height, which keeps the rows together at the top.
    m_grid->setRowStretch(3, 1);
    m_grid->addWidget(m_back, 0, 0, Qt::AlignVCenter);
    m_grid->addWidget(m_separator, 1, 0);
    m_grid->addLayout(m_rowBox, 2, 0);

    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < 3; ++i) {
        auto node = std::make_unique<MenuItemDataModel>();
        node->Set_Id(i);
        node->Set_Name(QString::fromUtf8(kRows[i].text));
        auto *row = new SideBar_ViewTable_RowItem_Son(static_cast<QWidget *>(this));
        // The row gets a plain pointer while the menu keeps ownership; moving the unique_ptr into
        // the vector below does not change the node's address.
        row->SetItemData(i, node.get());
        m_rowBox->addWidget(row, 32);
        connect(row, &SideBar_ViewTable_RowItem_Son::signal_this_clicked, this,
                [this](int type, int id, MenuItemDataModel *) { slot_this_clicked(type, id); });
        m_rows.insert(i, row);
        m_codes.insert(i, kRows[i].code);
        m_nodes.push_back(std::move(node));
    }
    connect(m_back, &My_button::clicked, this, &MiniMainMyCollectionsMenu::signal_mbtn_back_clicked);
}

// Defined here, where MenuItemDataModel is a complete type, as the unique_ptr members need it to
// delete their nodes.
MiniMainMyCollectionsMenu::~MiniMainMyCollectionsMenu() = default;

void MiniMainMyCollectionsMenu::SelectRow(int index)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.key() == index)
            it.value()->SetChoosed();
        else
            it.value()->UnChooseIfId(it.key());
    }
}

void MiniMainMyCollectionsMenu::InsertTagsList(QWidget *list)
{
    // Position 1 is right after row 0, so the rows must already be in the box, as they are once
    // the constructor is done.
    m_rowBox->insertWidget(1, list, 0, Qt::AlignTop);
}

SideBar_ViewTable_RowItem_Son *MiniMainMyCollectionsMenu::Row(int index)
{
    QMutexLocker lock(&m_mutex);
    return m_rows.value(index, nullptr);
}

void MiniMainMyCollectionsMenu::slot_this_clicked(int _type, int _key)
{
    // SelectRow has released the mutex before the signal goes out, so a receiver may call
    // SelectRow or Row without a deadlock. An unknown key leaves no row chosen and sends code 0.
    SelectRow(_key);
    emit signal_btn_Iclicked(_type, m_codes.value(_key, 0));
}
