#include "legacy/upload/categories/MainPageUploadToModelLibMenu_FirstLevel.h"

#include "data/records/MenuItemDataModel.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"

#include <QGridLayout>
#include <QMutexLocker>
#include <QVBoxLayout>

namespace {

struct Section
{
    int id;
    const char *name;
};

// In display order; the id is also the menu type of the section's tree.
const Section kSections[] = {
    {303, "建筑模型"}, {304, "规划模型"}, {305, "景观园林"}, {306, "展览道具"}, {307, "工业游戏"},
    {308, "室内空间"}, {301, "商品模型"}, {309, "其他单品"}, {310, "节点详图"}, {302, "材质贴图"},
};

} // namespace

MainPageUploadToModelLibMenu_FirstLevel::MainPageUploadToModelLibMenu_FirstLevel(QWidget *parent)
    : QWidget(parent)
{
    int position = 1;
    for (const Section &section : kSections)
        m_entries.insert(position++, qMakePair(section.id, QString::fromUtf8(section.name)));
    setupUi();
}

MainPageUploadToModelLibMenu_FirstLevel::~MainPageUploadToModelLibMenu_FirstLevel() = default;

void MainPageUploadToModelLibMenu_FirstLevel::setupUi()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
        auto node = std::make_unique<MenuItemDataModel>();
        node->Set_Id(it.value().first);
        node->Set_Name(it.value().second);
        auto *row = new SideBar_ViewTable_RowItem_Son(this);
        row->SetItemData(it.key(), node.get());
        connect(row, &SideBar_ViewTable_RowItem_Son::signal_this_clicked, this,
                [this](int type, int position, MenuItemDataModel *) { slot_this_clicked(type, position); });
        box->addWidget(row, 32);
        m_nodes.push_back(std::move(node));
        QMutexLocker guard(&m_rowsMutex);
        m_rows.insert(it.key(), row);
    }
    grid->addLayout(box, 0, 0);
    grid->setRowStretch(0, 0);
    grid->setRowStretch(1, 1);
}

SideBar_ViewTable_RowItem_Son *MainPageUploadToModelLibMenu_FirstLevel::Row(int position)
{
    QMutexLocker guard(&m_rowsMutex);
    return m_rows.value(position, nullptr);
}

void MainPageUploadToModelLibMenu_FirstLevel::SetChosen(int position)
{
    QMutexLocker guard(&m_rowsMutex);
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        if (it.key() == position)
            it.value()->SetChoosed();
        else
            it.value()->UnChooseIfId(it.key());
    }
}

void MainPageUploadToModelLibMenu_FirstLevel::slot_this_clicked(int type, int position)
{
    if (!m_entries.contains(position))
        return;
    SetChosen(position);
    const QPair<int, QString> entry = m_entries.value(position);
    emit signal_btn_Iclicked(type, entry.first, entry.second);
}
