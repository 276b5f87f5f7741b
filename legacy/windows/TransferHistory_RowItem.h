#pragma once

#include "data/records/TransferDataModel.h"
#include "widgets/lists/rows/Father_Table_Row.h"

class My_button;
class My_button_Style_B;
class QLabel;
class QProgressBar;
class TransferHistory_ViewTable;

// One line of the transfer list: check, type icon, name, size, status or
// progress, and the delete and open-folder buttons. The line keeps its own
// copy of the record; while the transfer runs it follows the driver's
// progress and finish reports for its item id, and moves itself to the
// finished category when the transfer ends. A deleted line gets category 5,
// which no tab shows or counts.
class TransferHistory_RowItem : public Father_Table_Row
{
    Q_OBJECT

public:
    // value: the list's first construction value, kept and not read.
    TransferHistory_RowItem(int value, TransferHistory_ViewTable *list);

    void SetData(int recordId, const TransferDataModel &record);
    int TransferType() const { return m_record.Get_TransferType(); }
    const TransferDataModel &Record() const { return m_record; }
    int ItemId() const { return m_itemId; }

    // Check frame: 1 off, 2 on.
    void SetChecked(int frame);
    bool IsChecked() const;
    // 1 start (nothing to do), 2 delete; only on a checked line.
    void ApplyBatchOperation(int operation);
    // A download or upload that waits or runs.
    bool IsActive() const;
    // Cancels a running single-file download, stores the record as deleted
    // and hides the line.
    void DeleteRecord();
    void ShowProgress(bool shown);
    // result: 2 finished, 3 failed, -1 the copy's own result.
    void UpdateButtons(int result);
    // Restarting a transfer is not offered.
    void Restart() {}

    My_button_Style_B *checkButton() const { return m_check; }
    QLabel *typeIcon() const { return m_typeIcon; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *sizeLabel() const { return m_size; }
    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_progress; }
    My_button *deleteButton() const { return m_delete; }
    My_button *openDirButton() const { return m_openDir; }
    My_button *restartButton() const { return m_restart; }

signals:
    void signal_this_clicked(int);

public slots:
    void slot_this_clicked() {}
    void slot_RowFinishedloading(int id, bool ok);
    void slot_RowProgressChanged(int id, qint64 done, qint64 total);
    void slot_clicked_btn_row_delete();
    void slot_clicked_btn_row_open_dir();
    void slot_clicked_btn_row_start();
    void slot_clicked_mbtn_choose();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setupUi();

    TransferHistory_ViewTable *m_list = nullptr;
    int m_value = 0;
    int m_itemId = 0;
    bool m_progressShown = false;
    TransferDataModel m_record;

    My_button_Style_B *m_check = nullptr;
    QLabel *m_typeIcon = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    My_button *m_delete = nullptr;
    My_button *m_openDir = nullptr;
    My_button *m_restart = nullptr;
};
