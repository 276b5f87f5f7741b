/*
 * Stacks title, middle and bottom widgets in one grid column, floats a side panel over them, and
 * registers the frame with the hub once its children exist.
 */
#include "legacy/mini/MiniMain.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/mini/MiniMainBottom.h"
#include "legacy/mini/MiniMainMiddle.h"
#include "legacy/mini/MiniMainTop.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

MiniMain::MiniMain(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(280);
    ThisWidgetCommon::SetBackgroundPixmap(this, ":images/voq/mini/bg_midd_ex.png", 0, false);
    m_top = new MiniMainTop(this);
    m_middle = new MiniMainMiddle;
    m_bottom = new MiniMainBottom;

    // The grid belongs to the frame, so addWidget makes the parentless middle and bottom its
    // children. Only row 1 stretches and takes the spare height.
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowStretch(2, 0);
    m_grid->setRowStretch(3, 0);
    m_grid->addWidget(m_top, 0, 0);
    m_grid->addWidget(m_middle, 1, 0);
    m_grid->addWidget(m_bottom, 3, 0);

    // Kept out of the grid, so showing it moves nothing; raise() puts it above the widgets
    // beneath.
    m_panel = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_panel, ":images/voq/mini/bg_mini_left_fix.png", 0, true);
    m_panel->move(0, 0);
    m_panel->raise();
    m_panel->hide();
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiMiniMain);
}

MiniMain::~MiniMain() = default;

void MiniMain::SetPanelVisible(bool visible)
{
    m_panel->setVisible(visible);
}

void MiniMain::SetNormalRect(int)
{
}
