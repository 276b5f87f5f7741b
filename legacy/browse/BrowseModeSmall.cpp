/*
 * Joins the card table, the no-result picture and the page bar by signals. A reload starts in the
 * table, which answers with three signals: whether the page is empty, the page numbers for the
 * bar, and the count for whoever asked for the reload. A page picked in the bar goes to the hub
 * instead of the table, and the hub's notice of a finished download is handed to the table.
 */
#include "legacy/browse/BrowseModeSmall.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QLabel>

BrowseModeSmall::BrowseModeSmall(QWidget *parent, int pageType)
    : QWidget(parent)
    , m_parent(parent)
    , m_pageType(pageType)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_table = new BrowseModeSmall_ViewTable(this, pageType);
    m_noResult = new QLabel(this);
    ThisImageCommon::SetLabelPicture(m_noResult, 411, 117, QStringLiteral(":/images/voq/others/pic_no_search_result.png"),
                                     false, false, false, false);
    m_noResult->hide();
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnMinimumWidth(0, 10);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_table, 0, 1);
    // The page bar sits along the bottom edge: the grid ends above it.
    m_grid->setRowStretch(0, 1);
    m_grid->setRowMinimumHeight(1, SelectPagesBar::BarHeight);
    // The picture shares the table's cell; slot_no_result shows one and hides the other.
    m_grid->addWidget(m_noResult, 0, 1, Qt::AlignCenter);
    m_pageBar = new SelectPagesBar(pageType, 3, this);
    // The bar is in no layout, so it gets a first place here, and resizeEvent moves it along the
    // bottom edge.
    m_pageBar->setGeometry(12, 555, 765, 30);
    m_pageBar->raise();

    connect(m_table, &BrowseModeSmall_ViewTable::signals_no_result, this, &BrowseModeSmall::slot_no_result);
    connect(m_table, &BrowseModeSmall_ViewTable::signals_SelectBarNeedChanged, this,
            &BrowseModeSmall::slot_select_bar_need_changed);
    connect(m_table, &BrowseModeSmall_ViewTable::signals_counted, this, &BrowseModeSmall::slot_counted);
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, MMSCMibSingleton<UiDriverManager>::instance(),
            &UiDriverManager::Slot_SelectPageChanged);
    // A card's download ends with the hub's notice of the finished file.
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::signals_ItemDownloadFinished, this,
            &BrowseModeSmall::slot_item_Finishedloading);
}

void BrowseModeSmall::ReloadAsync(bool fresh, std::function<void(int)> counted)
{
    m_table->start_load(fresh ? 1 : 0);
    m_counted = std::move(counted);
    // Read after start_load, so that it names the load just started. If load 8 starts while 7
    // still runs, the answer of 7 no longer matches in slot_counted and calls nobody.
    m_countedGeneration = m_table->newest_generation();
}

void BrowseModeSmall::slot_counted(quint64 generation, int count)
{
    if (generation != m_countedGeneration || !m_counted)
        return;
    // Taken first: the asker may start another reload.
    const std::function<void(int)> counted = std::move(m_counted);
    // A moved-from std::function may still hold something, so it is emptied by hand. This has to
    // come before the call, or it would wipe out what a reload started inside the call has stored.
    m_counted = nullptr;
    counted(count);
}

void BrowseModeSmall::slot_item_clicked(int id, QString url)
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_DownloadSkpFile(m_pageType, id, url, 1);
}

void BrowseModeSmall::slot_item_Finishedloading(int _key_id, bool _is_result_ok)
{
    m_table->OnItemDownloadFinished(_key_id, _is_result_ok);
}

void BrowseModeSmall::slot_no_result(bool empty)
{
    m_noResult->setVisible(empty);
    m_table->setVisible(!empty);
}

void BrowseModeSmall::slot_select_bar_need_changed(int page, int pageCount)
{
    // An empty result with page 0 of 0 shows as page 1 of 1. The false keeps the bar silent; a
    // currentPageChanged from here would reach the hub as if the user had picked the page.
    m_pageBar->setPageCount(qMax(1, pageCount));
    m_pageBar->setCurrentPage(qMax(1, page), false);
}

void BrowseModeSmall::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->placeAlongBottom();
}
