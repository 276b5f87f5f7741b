#include "shell/MainMiddle.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/bars/MainMiddleTop.h"
#include "library/scenes/MainPageVRSceneLib.h"
#include "shell/UiDriverManager.h"
#include "usercenter/frame/MainPageUserCenter.h"
#include "widgets/kit/windows/SlicedBuild.h"

#include <QGridLayout>

MainMiddle::MainMiddle(QWidget *parent, SlicedBuild *build) : QWidget(parent), m_window(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    // Each page hands the rest of its making to the build.
    SlicedBuild::Do(build, [this, build] { m_sceneLib = new MainPageVRSceneLib(this, build); });
    SlicedBuild::Do(build, [this, build] { m_userCenter = new MainPageUserCenter(this, build); });
    SlicedBuild::Do(build, [this] { PlacePages(); });
}

void MainMiddle::PlacePages()
{
    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    m_outerGrid->setRowStretch(0, 0);
    m_outerGrid->setRowStretch(1, 1);
    m_pageGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_pageGrid);
    m_pageGrid->setColumnStretch(0, 0);
    m_pageGrid->setColumnStretch(1, 1);
    m_pageGrid->setColumnStretch(2, 0);
    m_outerGrid->addLayout(m_pageGrid, 1, 0);
    m_pageGrid->addWidget(m_sceneLib, 0, 1);
    m_pageGrid->addWidget(m_userCenter, 0, 1);
    m_userCenter->hide();
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiMainMiddle);
}

void MainMiddle::AddPage(QWidget *page)
{
    if (!page)
        return;
    m_pageGrid->addWidget(page, 0, 1);
    page->hide();
}

void MainMiddle::RemovePage(QWidget *page)
{
    if (!page)
        return;
    page->hide();
    m_pageGrid->removeWidget(page);
}

void MainMiddle::SetTitle(const QString &text)
{
    if (!m_titleStrip) {
        m_titleStrip = new MainMiddleTop(this);
        m_outerGrid->addWidget(m_titleStrip, 0, 0);
    }
    m_titleStrip->SetTitle(text);
    m_titleStrip->show();
}

void MainMiddle::Slot_LoadDetailImage(QString, QString) {}

void MainMiddle::Slot_ShowCollectionsPopForm(int) {}

void MainMiddle::Slot_ShowTagsForm(int) {}
