#pragma once

#include <QWidget>

class QGridLayout;
class SceneTransferHistory_ViewTable;
class SelectPagesBar;

// The downloading tab's list of the user centre: the user's unfinished scene
// downloads, eight a page, with the page bar. Logging out pauses the running
// and waiting downloads whose cards the list holds at that moment.
class SceneTransferHistoryListView : public QWidget
{
    Q_OBJECT

public:
    explicit SceneTransferHistoryListView(QWidget *parent);

    // The page shown again.
    void Reload();

    SceneTransferHistory_ViewTable *View() const { return m_view; }
    SelectPagesBar *PageBar() const { return m_pageBar; }

signals:
    void signal_PauseAllDownloading();

public slots:
    void Slot_SelectBarNeedChange(int page, int pageCount);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    SceneTransferHistory_ViewTable *m_view = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    QWidget *m_owner = nullptr;
};
