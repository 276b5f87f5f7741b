/*
 * Fills a page with one picture in a single-cell grid and registers it with the hub; the
 * constructor does all the work.
 */
#include "legacy/placeholders/MainPageArchitecture.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

// Created without a parent, so the code that places the page decides who owns it.
MainPageArchitecture::MainPageArchitecture(int value)
    : QWidget(nullptr)
    , m_value(value)
{
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_picture = new QWidget(this);
    m_picture->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundPixmap(m_picture, ":/images/voq/bogus/bg_page_architecture.png", 0, true);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_picture, 0, 0);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiId);
}
