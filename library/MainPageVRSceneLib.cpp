/*
 * Puts a centred name label on the scene library page, registers the page at the UI hub, and
 * answers each Refresh by raising a counter that refreshCount() reports, whatever the two flags
 * say.
 */
#include "library/MainPageVRSceneLib.h"

#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

MainPageVRSceneLib::MainPageVRSceneLib(QWidget *parent) : QWidget(parent)
{
    m_name = new QLabel("MainPageVRSceneLib", this);
    m_name->setStyleSheet("color:rgb(158,158,158);font:16px;");
    (new QGridLayout(this))->addWidget(m_name, 0, 0, Qt::AlignCenter);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiSceneLibPage);
}

void MainPageVRSceneLib::Refresh(bool, bool)
{
    ++m_refreshes;
}
