/*
 * Lays a dark layer over its parent and centres the item detail popup in it. Either show slot
 * makes the layer visible, raises it and then fills the popup; closing the popup hides the layer,
 * and the same popup serves the next showing. Mouse events that reach the layer go to the UI hub,
 * which treats them as the main window's.
 */
#include "legacy/download/FrontLevelWidgetsContainer.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

FrontLevelWidgetsContainer::FrontLevelWidgetsContainer(QWidget *parent) : QWidget(parent), m_parent(parent)
{
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 3, 3, 3, 150, QPalette::Window);
    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);
    // The outer columns share spare width equally and keep at least 30 pixels each; the outer rows
    // keep at least 25 above and 5 below.
    m_layout->setColumnStretch(0, 1);
    m_layout->setColumnMinimumWidth(0, 30);
    m_layout->setColumnStretch(1, 0);
    m_layout->setColumnStretch(2, 1);
    m_layout->setColumnMinimumWidth(2, 30);
    m_layout->setRowStretch(0, 1);
    m_layout->setRowMinimumHeight(0, 25);
    m_layout->setRowStretch(1, 0);
    m_layout->setRowStretch(2, 1);
    m_layout->setRowMinimumHeight(2, 5);
    m_popup = new PopupDetailAndDownload(this);
    m_layout->addWidget(m_popup, 1, 1, Qt::AlignCenter);
    connect(m_popup, &PopupDetailAndDownload::signal_close_clicked, this,
            &FrontLevelWidgetsContainer::Slot_close_detail_and_download);
    // Without this the layer would appear together with its parent.
    hide();
    // Registered last, so the hub receives a layer whose popup already exists.
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiFrontLevelContainer);
}

void FrontLevelWidgetsContainer::Slot_LoadDetailImage(QString picture, QString name)
{
    if (!m_popup)
        return;
    show();
    // Sibling widgets created or raised later would otherwise cover the layer.
    raise();
    m_popup->ShowDetail(picture, name);
}

void FrontLevelWidgetsContainer::Slot_LoadDetailImageAndDownload(ShowItemDataModel &item)
{
    if (!m_popup)
        return;
    show();
    raise();
    m_popup->ShowItem(item);
}

void FrontLevelWidgetsContainer::Slot_close_detail_and_download()
{
    hide();
}

void FrontLevelWidgetsContainer::mousePressEvent(QMouseEvent *event)
{
    // QWidget's own handler would ignore the event and let it travel on to the parent; the hub
    // gets it instead. A drag needs the press, the moves and the release, so the three handlers
    // belong together.
    MMSCMibSingleton<UiDriverManager>::instance()->MainWindowMousePress(event);
}

void FrontLevelWidgetsContainer::mouseMoveEvent(QMouseEvent *event)
{
    MMSCMibSingleton<UiDriverManager>::instance()->MainWindowMouseMove(event);
}

void FrontLevelWidgetsContainer::mouseReleaseEvent(QMouseEvent *event)
{
    MMSCMibSingleton<UiDriverManager>::instance()->MainWindowMouseRelease(event);
}
