#include "legacy/windows/TransferHistoryWidget.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/windows/TransferHistory_LeftRowItem.h"
#include "legacy/windows/TransferHistory_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/C_WidgetBar.h"

#include <QGridLayout>
#include <QLabel>

namespace {

QWidget *PictureWidget(QWidget *parent, const QString &picture)
{
    auto *widget = new QWidget(parent);
    ThisWidgetCommon::SetBackgroundPixmap(widget, picture, 0, true);
    return widget;
}

QWidget *HistoryBorder(QWidget *parent, int width, const QString &style)
{
    auto *border = new QWidget(parent);
    border->setFixedWidth(width);
    border->setAttribute(Qt::WA_StyledBackground, true);
    border->setStyleSheet(style);
    return border;
}

My_button *ToolButton(QWidget *parent, const QString &strip, const QString &tip, int x, int y)
{
    auto *button = new My_button(2, parent);
    button->setImage(strip);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    button->move(x, y);
    return button;
}

} // namespace

TransferHistoryWidget::TransferHistoryWidget(int width, int height, QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_width(width)
    , m_height(height)
{
    setupUi();
}

void TransferHistoryWidget::setupUi()
{
    setFixedSize(m_width, m_height);
    auto *outer = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(outer);

    // Title bar.
    m_topBar = new C_WidgetBar(QStringLiteral(":images/voq/tranfer_history/bg_top_"), m_width, 30, this);
    m_title = new QLabel(QStringLiteral("传输记录"), m_topBar);
    m_title->setFixedSize(100, 18);
    m_title->setStyleSheet(QStringLiteral("color:rgb(68,68,68);font:bold 15px;"));
    m_title->move(10, 6);
    m_close = ToolButton(m_topBar, QStringLiteral(":images/voq/tranfer_history/btn_close_window.png"), QString(), 0, 0);
    m_close->move(m_topBar->width() - m_close->width() - 1, 0);
    outer->addWidget(m_topBar, 0, 0);

    // Middle: borders around the white area.
    auto *middleGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(middleGrid);
    middleGrid->addWidget(HistoryBorder(this, 2, QStringLiteral("border-left:1px solid rgb(170,170,170);"
                                                         "border-right:1px solid rgb(255,255,255);")),
                          0, 0);
    m_middle = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColor(m_middle, 255, 255, 255, 0);
    middleGrid->addWidget(m_middle, 0, 1);
    middleGrid->setColumnStretch(1, 1);
    middleGrid->addWidget(HistoryBorder(this, 2, QStringLiteral("border-left:1px solid rgb(255,255,255);"
                                                         "border-right:1px solid rgb(170,170,170);")),
                          0, 2);
    outer->addLayout(middleGrid, 1, 0);
    outer->setRowStretch(1, 1);
    outer->setRowMinimumHeight(1, m_height - 35);

    m_bottom = PictureWidget(this, QStringLiteral(":images/voq/tranfer_history/bg_bottom.png"));
    outer->addWidget(m_bottom, 2, 0);

    // Inside the white area: side panel, separator, content.
    auto *inner = new QGridLayout(m_middle);
    ThisWidgetCommon::ZeroGridLayout(inner);
    m_sidePanel = new QWidget(m_middle);
    ThisWidgetCommon::SetBackgroundColor(m_sidePanel, 248, 248, 248, 0);
    inner->setColumnMinimumWidth(0, 136);
    inner->addWidget(m_sidePanel, 0, 0);
    inner->setColumnMinimumWidth(1, 2);
    inner->addWidget(HistoryBorder(m_middle, 2, QStringLiteral("border-left:1px solid rgb(255,255,255);"
                                                        "border-right:1px solid rgb(225,225,225);")),
                     0, 1);
    auto *content = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(content);
    inner->addLayout(content, 0, 2);
    inner->setColumnStretch(2, 1);

    QWidget *downloads = PictureWidget(m_sidePanel, QStringLiteral(":images/voq/tranfer_history/bg_inner_bar_download.png"));
    downloads->move(0, 0);
    QWidget *uploads = PictureWidget(m_sidePanel, QStringLiteral(":images/voq/tranfer_history/bg_inner_bar_upload.png"));
    uploads->move(0, 118);
    for (int key = 1; key <= 4; ++key) {
        auto *tab = new TransferHistory_LeftRowItem(key, m_sidePanel);
        tab->setGeometry(0, key * 28 + (key <= 2 ? 13 : 74), 136, 28);
        m_tabs.insert(key, tab);
        connect(tab, &TransferHistory_LeftRowItem::Iclicked, this, &TransferHistoryWidget::Slot_Menu_changed);
    }

    m_toolBar = new QWidget(m_middle);
    m_start = ToolButton(m_toolBar, QStringLiteral(":images/voq/tranfer_history/btn_start.png"),
                         QStringLiteral("批量开始"), 10, 9);
    m_delete = ToolButton(m_toolBar, QStringLiteral(":images/voq/tranfer_history/btn_delete.png"),
                          QStringLiteral("批量删除"), 73, 9);
    content->setRowMinimumHeight(0, 35);
    content->addWidget(m_toolBar, 0, 0);

    m_titleStrip = PictureWidget(m_middle, QStringLiteral(":images/voq/tranfer_history/bg_title_bar.png"));
    m_chooseAll = new My_button_Style_B(2, m_titleStrip);
    m_chooseAll->setImage(QStringLiteral(":images/voq/tranfer_history/mbtn_chooser.png"));
    m_chooseAll->move(10, 8);
    content->setRowMinimumHeight(1, 26);
    content->addWidget(m_titleStrip, 1, 0);

    m_list = new TransferHistory_ViewTable(1, 0);
    content->addWidget(m_list, 2, 0);
    content->setRowStretch(2, 1);

    connect(m_close, &My_button::clicked, this, &TransferHistoryWidget::Slot_clicked_btn_close);
    connect(m_list, &TransferHistory_ViewTable::signal_send_record_count, this,
            &TransferHistoryWidget::Slot_show_record_count);
    connect(m_chooseAll, &My_button::clicked, this, &TransferHistoryWidget::Slot_clicked_mbtn_choose_all);
    connect(m_start, &My_button::clicked, this, &TransferHistoryWidget::Slot_clicked_mbtn_start);
    connect(m_delete, &My_button::clicked, this, &TransferHistoryWidget::Slot_clicked_mbtn_delete);
    m_chooseAll->setState(1);
}

void TransferHistoryWidget::Slot_Menu_changed(int tab)
{
    if (tab >= 0)
        m_currentTab = tab;
    m_chooseAll->setState(1);
    m_list->SetAllChecked(1);
    m_list->LoadNewRecords();
    m_list->SetCurrentMenu(m_currentTab);
    for (TransferHistory_LeftRowItem *item : qAsConst(m_tabs)) {
        if (item->Key() == m_currentTab)
            item->SetSelected();
        else
            item->SetUnselected();
    }
}

void TransferHistoryWidget::Slot_clicked_btn_close()
{
    hide();
}

void TransferHistoryWidget::Slot_clicked_mbtn_choose_all()
{
    const int frame = m_chooseAll->state() > 1 ? 1 : 2;
    m_chooseAll->setState(frame);
    m_list->SetAllChecked(frame);
}

void TransferHistoryWidget::Slot_clicked_mbtn_start()
{
    BatchOperation(1);
}

void TransferHistoryWidget::Slot_clicked_mbtn_delete()
{
    BatchOperation(2);
}

void TransferHistoryWidget::BatchOperation(int operation)
{
    m_list->BatchOperation(operation);
}

void TransferHistoryWidget::Slot_show_record_count(int downloading, int downloaded, int uploading, int uploaded)
{
    const int counts[] = {downloading, downloaded, uploading, uploaded};
    for (int key = 1; key <= 4; ++key) {
        if (TransferHistory_LeftRowItem *item = m_tabs.value(key, nullptr))
            item->SetCount(counts[key - 1]);
    }
    m_list->ReportActiveTransfers();
}
