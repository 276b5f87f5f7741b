#pragma once

#include "library/cards/VRSceneListViewBase.h"

class SceneLoadedListView_ViewTable;

// The downloaded tab's list of the user centre: eight downloaded scenes a
// page, the page bar under them and the no-result picture over an empty page.
// It loads when the page asks, when a page is chosen, and on the reload key
// "SceneLoadedListView" (after a delete or re-download, a finished download
// and an installed package). The album slots belong to an album list that no
// connection reaches here.
class SceneLoadedListView : public VRSceneListViewBase
{
    Q_OBJECT

public:
    explicit SceneLoadedListView(QWidget *parent);

    SceneLoadedListView_ViewTable *View() const { return m_view; }

public slots:
    void Slot_ReloadUI(QString key, QString arguments);

private:
    SceneLoadedListView_ViewTable *m_view = nullptr;
    QString m_className = QStringLiteral("SceneLoadedListView");
};
