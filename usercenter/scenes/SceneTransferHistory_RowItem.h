#pragma once

#include "data/records/TransferDataModel.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>

class My_button;
class QGridLayout;
class QLabel;
class QProgressBar;

// One unfinished scene download of the user centre: picture, name, a badge
// of its state ("等待开始", "传输暂停", "传输失败", "传输完成"), its progress
// bar, and pause, start (resume) and delete. It follows the transfer history
// driver's progress and end reports for its scene from its build (or its last
// start) until the transfer ends.
//
// A download whose package arrived but could not be installed reads "安装失败"
// (its tool tip the cause); when the package was kept, start reads "安装" and
// installs it again from the disk ("正在安装", then "安装完成" or "安装失败").
//
// Result codes of the card: 0 waiting (also what the store keeps for a
// running download), 1 running (started from this card, never stored), 2
// finished, 3 failed, 5 paused, 6 deleted.
class SceneTransferHistory_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    enum { Width = 201, Height = 178, PictureWidth = 173, PictureHeight = 138 };
    // Pause and start clicks this close to the last one (on any card) are ignored.
    static const int kGuardMs = 500;

    SceneTransferHistory_RowItem(int kind, QWidget *table);
    ~SceneTransferHistory_RowItem() override;

    void SetData(int key, TransferDataModel record);
    // -1: the record's own result.
    void UpdateButtons(int result);
    void SetProgress(qint64 done, qint64 total);
    // True: the bar instead of the badge.
    void ShowProgress(bool show);
    void SetBarPaused(bool paused);
    void LoadPicture(QString pictures, QString base);
    // A transfer that runs or waits (types 1 or 3, results 0 or 1).
    bool IsActive() const;
    // Follows (or stops following) the driver's reports for this scene.
    void ConnectDriver();
    void DisconnectDriver();

    // The clock of the guard (tests give their own; empty: the real one).
    static void SetClock(Clock clock);
    // The bar's share: done x 100 / total from 1001 bytes on, else 0.
    static int Percent(qint64 done, qint64 total);

    int SceneId() const { return m_sceneId; }
    TransferDataModel Record() const { return m_record; }
    QString PackageUrl() const { return m_packageUrl; }
    bool IsProgressShown() const { return m_progressShown; }
    QLabel *Badge() const { return m_badge; }
    QLabel *NameLabel() const { return m_name; }
    QLabel *Picture() const { return m_picture; }
    QProgressBar *Bar() const { return m_bar; }
    My_button *DeleteButton() const { return m_delete; }
    My_button *PauseButton() const { return m_pause; }
    My_button *StartButton() const { return m_start; }

signals:
    void signal_this_clicked(int);
    void Signal_DeleteMe(qint64 card);

public slots:
    void Slot_head_pic_loaded(QString path);
    void slot_this_clicked();
    void slot_RowFinishedloading(int id, bool ok);
    void slot_RowProgressChanged(int id, qint64 done, qint64 total);
    void slot_clicked_btn_row_delete();
    void slot_clicked_btn_row_pause();
    void slot_clicked_btn_row_start();
    void slot_clicked_mbtn_choose();
    void slot_row_pause_for_logout();
    // The end of an install this card started again.
    void slot_InstallFinished(int id, bool ok);

private:
    // False when the last pause or start was less than the guard ago; else
    // records now.
    static bool PassGuard();
    void DoPause();
    void ShowBadge(const QString &text);
    // The badge and start of a record whose install failed; false for others.
    // Start offers "安装" once a worker has found the package kept.
    bool ShowInstallFailure();
    void StartInstallAgain();
    // The worker's answer to StartInstallAgain: the installing badge, or the
    // download again when the package went meanwhile.
    void KeptInstallAnswered(bool current, bool installing);
    // The start button's download (or upload) again, as the record says.
    void StartTransferAgain();
    void ShowPictureFile(const QString &path);

    QGridLayout *m_grid = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_spare = nullptr;
    QLabel *m_badge = nullptr;
    QProgressBar *m_bar = nullptr;
    My_button *m_delete = nullptr;
    My_button *m_pause = nullptr;
    My_button *m_start = nullptr;
    QPointer<UtilityLoopDownloader> m_picLoader;
    QWidget *m_table = nullptr;
    int m_kind = 1;
    int m_sceneId = 0;
    bool m_progressShown = false;
    QString m_packageUrl;
    TransferDataModel m_record;
    qint64 m_loaded = 0;
    bool m_installAgain = false;  // start installs the kept package (a worker found it)
    // Counts the looks at a kept package: only the newest one's answer applies.
    quint64 m_keptLook = 0;
};
