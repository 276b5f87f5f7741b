#pragma once

#include "data/records/ProjectDataModel.h"
#include "legacy/tasks/TaskCard.h"

class My_button;
class QLabel;

// A version card of the task component page (170 x 200): the version's
// picture, its time and the uploader's name; under the pointer the buttons
// "文件另存为", "删除" and "设为默认" (the last two not on the default version).
class PageTasksComponent_RowItem : public TaskCard
{
    Q_OBJECT

public:
    PageTasksComponent_RowItem(QWidget *table, int unused = 0);

    void SetSkp(int projectId, int componentId, const ProjectDataModel &version);

    int VersionId() const { return m_versionId; }
    bool IsDefault() const { return m_isDefault; }
    QLabel *TimeLabel() const { return m_time; }
    QLabel *UserLabel() const { return m_user; }
    QWidget *Overlay() const { return m_overlay; }
    My_button *SaveAsButton() const { return m_saveAs; }
    My_button *DeleteButton() const { return m_delete; }
    My_button *SetDefaultButton() const { return m_setDefault; }

signals:
    void signal_delete_skp(int versionId);
    void signal_set_default_skp(int versionId);
    void signal_head_pic_loaded();

public slots:
    void slot_clicked_mbtn_download();
    void slot_clicked_mbtn_delete();
    void slot_clicked_mbtn_set_default();
    // The picture shown, then signal_head_pic_loaded.
    void Slot_head_pic_loaded(QString path) override;

private:
    QWidget *m_overlay = nullptr;
    My_button *m_saveAs = nullptr;
    My_button *m_delete = nullptr;
    My_button *m_setDefault = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_user = nullptr;
    int m_projectId = 0;
    int m_componentId = 0;
    int m_versionId = 0;
    bool m_isDefault = false;
};
