#pragma once

#include "widgets/lists/paging/PagedListFrame.h"

#include <QWidget>

class QGridLayout;
class SceneTransferHistory_ViewTable;

// The downloading tab's list of the user centre: the user's unfinished scene
// downloads, eight a page, with the page bar. Logging out pauses the running
// and waiting downloads whose cards the list holds at that moment.
class SceneTransferHistoryListView : public PagedListFrame
{
    Q_OBJECT

public:
    explicit SceneTransferHistoryListView(QWidget *parent);

    // The page shown again.
    void Reload();

    SceneTransferHistory_ViewTable *View() const { return m_view; }

signals:
    void signal_PauseAllDownloading();

private:
    QGridLayout *m_grid = nullptr;
    SceneTransferHistory_ViewTable *m_view = nullptr;
    QWidget *m_owner = nullptr;
};
