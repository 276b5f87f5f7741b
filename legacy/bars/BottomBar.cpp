/*
 * Lays out the bar as three background pieces and puts the rolling text, the download notice and
 * the icon into the middle one. Calls are passed straight on to the child widgets: a download id
 * goes to the notice at the start and again at the end, the end coming from a direct call or from
 * the hub's finished signal. Registration with the hub comes last, when the widgets those calls
 * use exist.
 */
#include "legacy/bars/BottomBar.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/bars/MyLoadingShow.h"
#include "legacy/bars/Ui_RollMessageDisplay.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

BottomBar::BottomBar(int)
    : QWidget(nullptr)
{
    setAutoFillBackground(true);
    m_left = new QWidget(this);
    m_left->setFixedSize(3, 30);
    ThisWidgetCommon::SetBackgroundPixmap(m_left, QStringLiteral(":images/voq/main/bottom/bg_bottom_left.png"), 0, false);
    m_middle = new QWidget(this);
    m_middle->setFixedHeight(30);
    ThisWidgetCommon::SetBackgroundPixmap(m_middle, QStringLiteral(":images/voq/main/bottom/bg_bottom_midd.png"), 0,
                                          false);
    m_right = new QWidget(this);
    m_right->setFixedSize(12, 30);
    ThisWidgetCommon::SetBackgroundPixmap(m_right, QStringLiteral(":images/voq/main/bottom/bg_bottom_right.png"), 0,
                                          false);
    m_roll = new Ui_RollMessageDisplay(this);
    m_loading = new MyLoadingShow(this);
    m_groupIcon = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_groupIcon, QStringLiteral(":images/voq/main/bottom/icon_qq_group.png"), 0,
                                          true);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    // The ends are fixed at 3 and 12 px and the middle takes the rest: a 1000 px bar leaves it
    // 985.
    m_grid->addWidget(m_left, 0, 0);
    m_grid->addWidget(m_middle, 0, 1);
    m_grid->addWidget(m_right, 0, 2);

    m_middleGrid = new QGridLayout(m_middle);
    ThisWidgetCommon::ZeroGridLayout(m_middleGrid);
    // Only column 4 stretches, which keeps the notice and the icon at the right; columns 0, 2, 5
    // and 7 are gaps of 10 + 8 + 8 + 15 = 41 px.
    for (int c = 0; c < 8; ++c)
        m_middleGrid->setColumnStretch(c, c == 4 ? 1 : 0);
    m_middleGrid->setColumnMinimumWidth(0, 10);
    m_middleGrid->setColumnMinimumWidth(2, 8);
    m_middleGrid->setColumnMinimumWidth(5, 8);
    m_middleGrid->setColumnMinimumWidth(7, 15);
    // Adding to this grid also makes the three widgets children of m_middle, though they were
    // built with the bar as parent.
    m_middleGrid->addWidget(m_roll, 0, 1, Qt::AlignLeft);
    m_middleGrid->addWidget(m_loading, 0, 4, Qt::AlignRight);
    m_middleGrid->addWidget(m_groupIcon, 0, 6, Qt::AlignCenter);

    // Configured, never installed.
    m_spareGrid = new QGridLayout;
    m_spareGrid->setColumnMinimumWidth(1, 5);
    m_spareGrid->setColumnStretch(2, 1);
    // Gives ownership only, so the bar deletes this layout with its other children.
    m_spareGrid->setParent(this);

    // The connection below has the bar as its context object, so Qt drops it when the bar is
    // destroyed and the lambda cannot run on a dead bar. The notice is ended whatever the signal's
    // bool says.
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    // The notice counts down with the hub's notice of each finished file.
    connect(hub, &UiDriverManager::signals_ItemDownloadFinished, this,
            [this](int id, bool) { FinishDownloadSkpFile(id); });
    hub->RegisterUi(this, UiDriverManager::UiBottomBar);
}

void BottomBar::SetUserName(QString)
{
}

void BottomBar::StartDownloadSkpFile(int _id)
{
    LogInfo(QString("StartDownloadSkpFile(int _id=%1)").arg(_id));
    m_loading->slot_show_load(_id);
}

void BottomBar::FinishDownloadSkpFile(int _id)
{
    LogInfo(QString("FinishDownloadSkpFile(int _id=%1)").arg(_id));
    m_loading->slot_done_load(_id);
}

void BottomBar::StartRolling()
{
    m_roll->SetRolling(true);
}

void BottomBar::slot_set_counts_txt(int, int)
{
}

void BottomBar::slot_btn_test_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->ExecuteTest();
}

void BottomBar::timerEvent(QTimerEvent *)
{
}
