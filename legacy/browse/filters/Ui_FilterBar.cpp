#include "legacy/browse/filters/Ui_FilterBar.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/filters/ShopItemFilterMenu.h"
#include "legacy/buttons/Ui_GroupButton_Type_B.h"
#include "legacy/widgets/MyUiDropChooser.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

namespace {

QMap<int, TagItemDataModel> Entries(const QList<QPair<int, QString>> &pairs)
{
    QMap<int, TagItemDataModel> entries;
    for (const auto &pair : pairs) {
        TagItemDataModel entry;
        entry.Set_Id(pair.first);
        entry.Set_Name(pair.second);
        entries.insert(entries.size(), entry);
    }
    return entries;
}

QLabel *FilterLine(QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setStyleSheet(QStringLiteral("border:1px solid rgb(204,204,204);"));
    line->setFixedHeight(1);
    line->hide();
    return line;
}

} // namespace

Ui_FilterBar::Ui_FilterBar(QWidget *parent, int pageType)
    : QWidget(parent)
    , m_parent(parent)
    , m_pageType(pageType)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFixedHeight(49);
    m_bar = new QWidget(this);
    m_bar->setFixedHeight(48);
    m_line1 = FilterLine(this);
    m_line2 = FilterLine(this);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    for (int r = 1; r <= 3; ++r)
        m_grid->setRowStretch(r, 0);
    m_grid->addWidget(m_bar, 2, 0);
    m_grid->addWidget(m_line2, 3, 0);

    m_innerGrid = new QGridLayout(m_bar);
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_innerGrid->setColumnMinimumWidth(0, 10);
    for (int c : {1, 3, 5, 7})
        m_innerGrid->setColumnMinimumWidth(c, 100);
    for (int c : {2, 4, 6, 12, 14, 16})
        m_innerGrid->setColumnMinimumWidth(c, 10);
    m_innerGrid->setColumnMinimumWidth(8, 20);
    m_innerGrid->setColumnStretch(10, 1);

    for (int i = 1; i <= 4; ++i) {
        auto *menu = new ShopItemFilterMenu(pageType, this, i);
        m_innerGrid->addWidget(menu, 0, 2 * i - 1);
        menu->hide();
        m_menus.insert(i, menu);
    }
    m_modelType = new MyUiDropChooser(this, pageType,
                                      Entries({{-1, QStringLiteral("所有")}, {1, QStringLiteral(".skp")},
                                               {2, QStringLiteral(".max")}}),
                                      QStringLiteral("模型类型"));
    m_fee = new MyUiDropChooser(this, pageType,
                                Entries({{-1, QStringLiteral("所有")}, {1, QStringLiteral("收费")},
                                         {0, QStringLiteral("免费")}}),
                                QStringLiteral("费用类型"));
    m_storeType = new Ui_GroupButton_Type_B(this, pageType);
    m_storeType->SetState(2);
    if (pageType == 302) {
        // The texture page filters neither by fee nor by store type.
        m_fee->hide();
        m_storeType->hide();
        // Not placed either: kept out of sight with the others.
        m_modelType->hide();
    } else {
        m_innerGrid->addWidget(m_modelType, 0, 11);
        m_innerGrid->addWidget(m_fee, 0, 13);
        m_innerGrid->addWidget(m_storeType, 0, 15);
        if (pageType == 314)
            m_fee->hide();
    }

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(m_storeType, &Ui_GroupButton_Type_B::signal_btn_clicked, hub,
            &UiDriverManager::Slot_StoreTypeGroupButtonClick);
    connect(m_fee, &MyUiDropChooser::signal_choose_new, hub, &UiDriverManager::Slot_IsFreeChooserButtonClick);
    connect(m_modelType, &MyUiDropChooser::signal_choose_new, hub,
            &UiDriverManager::Slot_ModelTypeChooserButtonClick);
    connect(hub, &UiDriverManager::signal_ModelTypeChooserButtonClick, m_modelType,
            &MyUiDropChooser::slot_change_title_name_show);
}

void Ui_FilterBar::ResetFilterMenus()
{
    for (ShopItemFilterMenu *menu : m_menus)
        menu->ResetText();
}

void Ui_FilterBar::LoadFilterMenus()
{
    QMap<int, QPair<int, QString>> attributes;
    MMSCMibSingleton<UiDriverManager>::instance()->RefreshPageFromStore(m_pageType, &attributes);
    for (int i = 1; i <= 4; ++i) {
        ShopItemFilterMenu *menu = m_menus.value(i);
        if (attributes.size() < i) {
            menu->hide();
            continue;
        }
        const QPair<int, QString> attribute = attributes.values().at(i - 1);
        menu->SetAttribute(attribute.first, attribute.second);
        menu->show();
        menu->ReloadList();
    }
}

void Ui_FilterBar::Slot_Set_FilterMenu(int index, QString text)
{
    if (ShopItemFilterMenu *menu = m_menus.value(index))
        menu->slot_click_after(text);
}

void Ui_FilterBar::Slot_Set_count_txt(int)
{
}

void Ui_FilterBar::Slot_Refresh_FilterMenuList(int)
{
}

void Ui_FilterBar::Slot_Refresh_FilterMenuList()
{
    Slot_Refresh_FilterMenuList(0);
}
