#include "legacy/upload/categories/MainPageUploadToModelLibMenu.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu_FirstLevel.h"
#include "legacy/upload/categories/ModelCategoryTree.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const int kSideBarWidth = 276;
// The tree starts on the first section of the catalogue's own order.
const int kStartMenuType = 301;

} // namespace

MainPageUploadToModelLibMenu::MainPageUploadToModelLibMenu(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
}

void MainPageUploadToModelLibMenu::setupUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 84, 98, 119, 0);
    setFixedWidth(kSideBarWidth);
    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);

    m_firstLevel = new MainPageUploadToModelLibMenu_FirstLevel(this);
    m_firstLevel->setFixedWidth(kSideBarWidth);
    m_sideBar = ModelCategoryTree::Create(kStartMenuType, this);
    m_back = new My_button(2, this);
    m_back->setImage(QStringLiteral(":images/voq/mini/btn_back.png"));
    m_separator = new QWidget(this);
    m_separator->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(m_separator, 64, 75, 93, 0);
    m_caption = new QLabel(QStringLiteral("   请选择分类："), this);
    m_caption->setStyleSheet(QStringLiteral("color:rgb(0,34,86);font:14px;"));
    m_caption->move(0, 0);
    m_caption->setFixedHeight(25);

    grid->setRowMinimumHeight(0, 25);
    grid->addWidget(m_back, 0, 0, Qt::AlignVCenter | Qt::AlignLeft);
    grid->addWidget(m_separator, 1, 0);
    grid->addWidget(m_firstLevel, 2, 0, Qt::AlignLeft);
    grid->addWidget(m_sideBar, 2, 0, Qt::AlignLeft);
    grid->setRowStretch(0, 0);
    grid->setRowStretch(1, 0);
    grid->setRowStretch(2, 1);

    connect(m_firstLevel, &MainPageUploadToModelLibMenu_FirstLevel::signal_btn_Iclicked, this,
            &MainPageUploadToModelLibMenu::slot_first_page_item_clicked);
    connect(m_back, &My_button::clicked, this, &MainPageUploadToModelLibMenu::slot_mbtn_back_to_main_menu_clicked);
    connect(m_sideBar, &ModelCategoryTree::signal_side_bar_filter_menu_item_clicked, this,
            &MainPageUploadToModelLibMenu::slot_inner_menu_click);
    ShowFirstLevel(true);
}

void MainPageUploadToModelLibMenu::ShowFirstLevel(bool first)
{
    m_firstLevel->setVisible(first);
    m_caption->setVisible(first);
    m_sideBar->setVisible(!first);
    m_back->setVisible(!first);
    if (first)
        m_caption->raise();
}

void MainPageUploadToModelLibMenu::slot_first_page_item_clicked(int, int id, QString name)
{
    m_sideBar->SetMenuType(id);
    m_sideBar->Reload();
    ShowFirstLevel(false);
    emit signal_display_menu_item_name(0, name);
}

void MainPageUploadToModelLibMenu::slot_mbtn_back_to_main_menu_clicked()
{
    // Left as it is: only the owner takes the chooser back to the sections.
}

void MainPageUploadToModelLibMenu::slot_inner_menu_click(int, int, MenuItemDataModel *item)
{
    chosenItem = item;
    if (item)
        emit signal_display_menu_item_name(item->Get_Level(), item->GetName());
}
