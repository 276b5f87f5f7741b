#pragma once

#include <QWidget>

class PageVRSceneLibListView;
class QGridLayout;

// The VR scene library page (UI id 319) of the page host. This first form
// holds the scene grid alone; a title-bar switch to the page reloads it.
class MainPageVRSceneLib : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageVRSceneLib(QWidget *parent);

    PageVRSceneLibListView *ListView() const { return m_listView; }

public slots:
    // The grid's first page again; reset and the second flag ask nothing more
    // of this form.
    void Refresh(bool reset, bool unused);

private:
    QGridLayout *m_grid = nullptr;
    PageVRSceneLibListView *m_listView = nullptr;
};
