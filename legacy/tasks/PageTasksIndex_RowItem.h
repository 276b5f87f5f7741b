#pragma once

#include "data/records/ProjectDataModel.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QPointer>

class QGridLayout;
class QLabel;

// A component card of the task project page (170 x 200): the component's
// picture, its title and last update; under the pointer a bar with the
// person in charge, and a flag when that is the signed-in account. A click
// opens the component page through the hub.
class PageTasksIndex_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    PageTasksIndex_RowItem(QWidget *table, int unused = 0);

    void SetComponent(int projectId, const ProjectDataModel &component);
    // The card's picture through the task picture folder.
    void LoadPicture(const QString &text);

    int ProjectId() const { return m_projectId; }
    int ComponentId() const { return m_componentId; }
    QLabel *PictureLabel() const { return m_picture; }
    QLabel *TitleLabel() const { return m_title; }
    QLabel *TimeLabel() const { return m_time; }
    QLabel *WorkerLabel() const { return m_worker; }
    QWidget *NameBar() const { return m_nameBar; }
    QWidget *MyTaskFlag() const { return m_myTask; }
    bool IsDownloading() const { return m_downloader != nullptr; }

public slots:
    void slot_this_clicked();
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
    QWidget *m_nameBar = nullptr;
    QLabel *m_worker = nullptr;
    QWidget *m_myTask = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_time = nullptr;
    QWidget *m_table = nullptr;
    QPointer<UtilityLoopDownloader> m_downloader;
    int m_projectId = 0;
    int m_componentId = 0;
};
