/*
 * Builds one line of the transfer list and keeps it in step with its own copy of the record.
 * SetData fills that copy and the labels; afterwards the driver's progress and finish reports
 * change both, and UpdateButtons picks the buttons from the result. Finishing and deleting also
 * change the copy's transfer type, on which the list bases its tabs and counters. A finished
 * transfer corrects the counters through AdjustCounts, while DeleteRecord leaves the recount to
 * its caller.
 */
#include "legacy/windows/TransferHistory_RowItem.h"

#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "legacy/windows/TransferHistory_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

const char kHoverPicture[] = ":images/voq/tranfer_history/bg_record_item_hover.png";

My_button *RowButton(QWidget *parent, const QString &strip, const QString &tip)
{
    auto *button = new My_button(2, parent);
    button->setImage(strip);
    button->setToolTip(tip);
    return button;
}

} // namespace

TransferHistory_RowItem::TransferHistory_RowItem(int value, TransferHistory_ViewTable *list)
    : Father_Table_Row(list, true)
    , m_list(list)
    , m_value(value)
{
    setupUi();
}

void TransferHistory_RowItem::setupUi()
{
    setFixedHeight(40);
    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    // Column 2, the name, has no minimum and takes all the spare width; the other five keep 34 +
    // 38 + 60 + 152 + 65 = 349 pixels.
    const int widths[] = {34, 38, 0, 60, 152, 65};
    for (int column = 0; column < 6; ++column) {
        grid->setColumnMinimumWidth(column, widths[column]);
        grid->setColumnStretch(column, column == 2 ? 1 : 0);
    }

    m_check = new My_button_Style_B(2, this);
    m_check->setImage(QStringLiteral(":images/voq/tranfer_history/mbtn_chooser.png"));
    m_check->setState(1);
    grid->addWidget(m_check, 0, 0, Qt::AlignCenter);

    m_typeIcon = new QLabel(this);
    m_typeIcon->setFixedSize(22, 22);
    grid->addWidget(m_typeIcon, 0, 1, Qt::AlignCenter);

    m_name = new QLabel(QStringLiteral("下载名称"), this);
    m_name->setTextFormat(Qt::PlainText);  // a download's name, from the server
    m_name->setMaximumWidth(188);
    grid->addWidget(m_name, 0, 2, Qt::AlignVCenter);

    m_size = new QLabel(this);
    grid->addWidget(m_size, 0, 3, Qt::AlignCenter);

    m_status = new QLabel(QStringLiteral("下载"), this);
    grid->addWidget(m_status, 0, 4, Qt::AlignCenter);
    // Status text and progress bar share cell (0, 4), so they would be drawn over each other
    // unless just one is visible; ShowProgress keeps it that way.
    m_progress = new QProgressBar(this);
    m_progress->setFixedSize(130, 12);
    m_progress->setStyleSheet(QStringLiteral(
        "QProgressBar{border:1px solid rgb(34,119,227);border-radius:2px;"
        "background-image:url(:images/voq/tranfer_history/bg_progress_back.png);text-align:center;}"
        "QProgressBar::chunk {background-image:url(:images/voq/tranfer_history/bg_progress_chunk.png);}"));
    grid->addWidget(m_progress, 0, 4, Qt::AlignCenter);

    auto *buttons = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(buttons);
    buttons->setColumnStretch(0, 1);
    buttons->setColumnMinimumWidth(1, 9);
    buttons->setColumnStretch(2, 1);
    m_openDir = RowButton(this, QStringLiteral(":images/voq/tranfer_history/btn_open_dir.png"),
                          QStringLiteral("打开目录"));
    // Shares cell (0, 0) of the button grid with m_openDir. They do not overlap because
    // UpdateButtons hides this one in every case.
    m_restart = RowButton(this, QStringLiteral(":images/voq/tranfer_history/btn_start_transfer.png"),
                          QStringLiteral("重新开始"));
    m_delete = RowButton(this, QStringLiteral(":images/voq/tranfer_history/btn_delete_row.png"),
                         QStringLiteral("删除记录"));
    buttons->addWidget(m_openDir, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    buttons->addWidget(m_restart, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    buttons->addWidget(m_delete, 0, 2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(buttons, 0, 5);

    connect(m_delete, &My_button::clicked, this, &TransferHistory_RowItem::slot_clicked_btn_row_delete);
    connect(m_openDir, &My_button::clicked, this, &TransferHistory_RowItem::slot_clicked_btn_row_open_dir);
    connect(m_restart, &My_button::clicked, this, &TransferHistory_RowItem::slot_clicked_btn_row_start);
    connect(m_check, &My_button::clicked, this, &TransferHistory_RowItem::slot_clicked_mbtn_choose);

    m_status->hide();
    // No record has been set yet, so result 0 is passed to give the line a defined start; SetData
    // repeats the call with the real result.
    UpdateButtons(0);
}

// Two ids are in play: Get_Id is what the driver's reports are matched against and what
// CancelDownloading takes, while Get_RecordId addresses the stored record. The map key passed as
// recordId is not used.
void TransferHistory_RowItem::SetData(int recordId, const TransferDataModel &record)
{
    Q_UNUSED(recordId);
    m_itemId = record.Get_Id();
    m_record = record;
    m_name->setText(record.Get_Name());
    ShowProgress(false);
    m_typeIcon->setStyleSheet(record.Get_FileType() != 0
                                  ? QStringLiteral("background-image:url(:images/voq/tranfer_history/icon_folder_transfer.png)")
                                  : QStringLiteral("background-image:url(:images/voq/tranfer_history/icon_file_transfer.png)"));
    // A size is shown at once just for a finished transfer. For the other results it stays blank
    // until the first progress report fills it in.
    switch (record.Get_ResultType()) {
    case 2:
        m_status->setText(QStringLiteral("传输完成"));
        m_size->setText(ThisStringCommon::FormatByteSize(record.Get_TotalSize()));
        break;
    case 3:
        m_status->setText(QStringLiteral("传输失败"));
        m_size->clear();
        break;
    default:
        m_status->setText(QStringLiteral("等待中"));
        m_size->clear();
        break;
    }
    // Has to follow the assignment of m_record, because -1 makes it read the result and types from
    // that copy.
    UpdateButtons(-1);
}

void TransferHistory_RowItem::SetChecked(int frame)
{
    m_check->setState(frame);
}

bool TransferHistory_RowItem::IsChecked() const
{
    return m_check->state() == 2;
}

// The buttons' own state decides whether an operation applies, so the batch follows the rules of
// UpdateButtons. isHidden is tested rather than isVisible, since it tells whether the button
// itself was hidden and does not depend on the window being on screen. A waiting upload, for
// example, has its delete button hidden and is passed over even when checked.
void TransferHistory_RowItem::ApplyBatchOperation(int operation)
{
    if (!IsChecked())
        return;
    if (operation == 2 && !m_delete->isHidden())
        DeleteRecord();
    else if (operation == 1 && !m_restart->isHidden())
        Restart();
}

// Both values are needed: a failed download keeps type 1 but has result 3, so it no longer counts
// as active.
bool TransferHistory_RowItem::IsActive() const
{
    const int transfer = m_record.Get_TransferType();
    const int result = m_record.Get_ResultType();
    return (transfer == 1 || transfer == 3) && (result == 0 || result == 1);
}

// The line is hidden, not destroyed, so the list's row collection stays unchanged and a loop over
// it can call this. Result 6 makes build_rows skip the stored record, and type 5 in the copy takes
// the line out of RecountRecords. The caller must recount afterwards.
void TransferHistory_RowItem::DeleteRecord()
{
    TransferHistory_DataDriver *driver = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    // Has to run before the type becomes 5 below, since the test reads the type of the running
    // transfer. Folder records and uploads are marked as deleted without a cancel call.
    if (m_record.Get_FileType() == 0 && m_record.Get_TransferType() == 1 && IsActive())
        driver->CancelDownloading(m_itemId);
    driver->SetTransferResult(m_record.Get_RecordId(), 6);
    m_record.Set_TransferType(5);
    hide();
}

void TransferHistory_RowItem::ShowProgress(bool shown)
{
    m_progress->setVisible(shown);
    m_status->setVisible(!shown);
}

// A finished line can be deleted and its folder opened. Otherwise the delete button shows for a
// failed transfer of either direction and for a single-file download, so a waiting upload (type 3,
// result 0) has no button at all.
void TransferHistory_RowItem::UpdateButtons(int result)
{
    const int r = result == -1 ? m_record.Get_ResultType() : result;
    if (r == 2) {
        m_delete->show();
        m_openDir->show();
    } else {
        m_openDir->hide();
        m_delete->setVisible(r == 3 || (m_record.Get_FileType() == 0 && m_record.Get_TransferType() == 1));
    }
    m_restart->hide();
}

// The driver's signal reaches every connected line, so each one drops reports for other item ids.
void TransferHistory_RowItem::slot_RowProgressChanged(int id, qint64 done, qint64 total)
{
    if (id != m_itemId)
        return;
    m_progress->setMaximum(100);
    // A report without a total yet shows nothing done.
    m_progress->setValue(total > 0 ? int(done * 100 / total) : 0);
    // The switch from status text to bar and the size label are handled on the first report; later
    // ones just move the bar.
    if (m_progressShown)
        return;
    m_progressShown = true;
    ShowProgress(true);
    // A folder keeps the total from its record, and the reported total is not used for its size. A
    // single file takes the reported total into the copy, which slot_RowFinishedloading later
    // writes back.
    if (m_record.Get_FileType() != 0) {
        m_size->setText(ThisStringCommon::FormatByteSize(m_record.Get_TotalSize()));
    } else {
        m_record.Set_TotalSize(total);
        m_size->setText(ThisStringCommon::FormatByteSize(total));
    }
}

void TransferHistory_RowItem::slot_RowFinishedloading(int id, bool ok)
{
    if (id != m_itemId)
        return;
    TransferHistory_DataDriver *driver = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    // Cuts every connection from the driver to this line, so later reports for the same item id no
    // longer reach it.
    disconnect(driver, nullptr, this, nullptr);
    if (ok) {
        m_status->setText(QStringLiteral("传输完成"));
        const bool download = m_record.Get_TransferType() == 1;
        // A finished download goes from type 1 to 2, an upload from 3 to 4, and AdjustCounts moves
        // one unit between the matching counters. A failed transfer keeps its type, so it stays in
        // its tab and its counter.
        m_record.Set_TransferType(download ? 2 : 4);
        if (download)
            m_list->AdjustCounts(-1, 1, 0, 0);
        else
            m_list->AdjustCounts(0, 0, -1, 1);
        m_record.Set_ResultType(2);
        // The type has just changed, so the line no longer belongs to the running tab and is
        // hidden if that tab is open.
        if (m_list->CurrentMenu() != m_record.Get_TransferType())
            hide();
    } else {
        m_status->setText(QStringLiteral("传输失败"));
        m_record.Set_ResultType(3);
    }
    ShowProgress(false);
    // Reads the result from the copy, so it must come after Set_ResultType in both branches.
    UpdateButtons(-1);
    if (m_record.Get_FileType() == 0)
        driver->UpdateTransferRecord(m_record.Get_RecordId(), m_record);
}

void TransferHistory_RowItem::slot_clicked_btn_row_delete()
{
    DeleteRecord();
    m_list->RecountRecords();
}

void TransferHistory_RowItem::slot_clicked_btn_row_open_dir()
{
    const QString path = m_record.Get_LocalPath();
    const QFileInfo info(path);
    // A file is selected in its folder, a folder is opened itself. A path that no longer exists is
    // neither and ends in the log.
    if (info.isFile())
        ThisWidgetCommon::SelectInExplorer(path);
    else if (info.isDir())
        ThisWidgetCommon::OpenLocalFile(path);
    else
        LogWarn(QStringLiteral("TransferHistory_RowItem::slot_clicked_btn_row_open_dir():打开目录失败path=%1").arg(path));
}

void TransferHistory_RowItem::slot_clicked_btn_row_start()
{
    qDebug() << "slot_clicked_btn_row_start";
    Restart();
}

void TransferHistory_RowItem::slot_clicked_mbtn_choose()
{
    m_check->setState(m_check->state() == 2 ? 1 : 2);
}

void TransferHistory_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Row::enterEvent(event);
    // Selected lines are left out here and in leaveEvent, so hovering does not replace the
    // background of a selection.
    if (!is_selected())
        ThisWidgetCommon::SetBackgroundPixmap(this, QString::fromLatin1(kHoverPicture), 0, false);
}

void TransferHistory_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Row::leaveEvent(event);
    if (!is_selected())
        ThisWidgetCommon::SetBackgroundPixmap(this, QString(), 0, false);
}
