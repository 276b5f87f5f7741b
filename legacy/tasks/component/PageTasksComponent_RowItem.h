#pragma once

#include "data/records/ProjectDataModel.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QPointer>

class My_button;
class QGridLayout;
class QLabel;

// A version card of the task component page (170 x 200): the version's
// picture, its time and the uploader's name; under the pointer the buttons
// "文件另存为", "删除" and "设为默认" (the last two not on the default version).
class PageTasksComponent_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    PageTasksComponent_RowItem(QWidget *table, int unused = 0);

    void SetSkp(int projectId, int componentId, const ProjectDataModel &version);
    // The card's picture through the task picture folder.
    void LoadPicture(const QString &text);

    int VersionId() const { return m_versionId; }
    bool IsDefault() const { return m_isDefault; }
    QLabel *PictureLabel() const { return m_picture; }
    QLabel *TimeLabel() const { return m_time; }
    QLabel *UserLabel() const { return m_user; }
    QWidget *Overlay() const { return m_overlay; }
    My_button *SaveAsButton() const { return m_saveAs; }
    My_button *DeleteButton() const { return m_delete; }
    My_button *SetDefaultButton() const { return m_setDefault; }
    bool IsDownloading() const { return m_downloader != nullptr; }

signals:
    void signal_delete_skp(int versionId);
    void signal_set_default_skp(int versionId);
    void signal_head_pic_loaded();

public slots:
    void slot_clicked_mbtn_download();
    void slot_clicked_mbtn_delete();
    void slot_clicked_mbtn_set_default();
    void Slot_head_pic_loaded(QString path);

protected:
    void enterEvent(QEvent *event) override;
    // Also called with a null event when another card is chosen.
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_pictureGrid = nullptr;
    QWidget *m_pictureBox = nullptr;
    QLabel *m_picture = nullptr;
    QWidget *m_overlay = nullptr;
    My_button *m_saveAs = nullptr;
    My_button *m_delete = nullptr;
    My_button *m_setDefault = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_user = nullptr;
    QWidget *m_table = nullptr;
    QPointer<UtilityLoopDownloader> m_downloader;
    int m_projectId = 0;
    int m_componentId = 0;
    int m_versionId = 0;
    bool m_isDefault = false;
};
