/*
 * Switches between two stacked widgets, the group grid and the materials of a group. The slots end
 * in ShowView, which refreshes the wanted widget, then shows it and hides the other.
 */
#include "usercenter/materials/UserCenterPageMat.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/materials/UserCenterMatCollections.h"
#include "usercenter/materials/UserCenterMatGroups.h"

#include <QGridLayout>

UserCenterPageMat::UserCenterPageMat(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_groups = new UserCenterMatGroups(this);
    m_materials = new UserCenterMatCollections(this);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_groups, 0, 0);
    m_grid->addWidget(m_materials, 1, 0);
    // Matches the initial m_view, GroupGrid; a hidden widget takes no room in the grid layout.
    m_materials->hide();
}

void UserCenterPageMat::Refresh()
{
    Slot_LoadIndexPage();
}

void UserCenterPageMat::ShowView(int code)
{
    m_view = code;
    if (code == GroupGrid) {
        m_groups->Refresh();
        m_groups->show();
        m_materials->hide();
    } else if (code == GroupMaterials) {
        m_materials->Refresh(true);
        m_groups->hide();
        m_materials->show();
    }
}

void UserCenterPageMat::Slot_LoadIndexPage()
{
    ShowView(GroupGrid);
}

void UserCenterPageMat::Slot_LoadListPage(QString groupJson)
{
    // The group must be handed over before ShowView, which refreshes the materials widget and then
    // reveals it.
    m_materials->Slot_ReloadUI(QString(), groupJson);
    ShowView(GroupMaterials);
}

void UserCenterPageMat::slot_item_Finishedloading(int, bool)
{
}
