#pragma once

#include "library/cards/VRSceneListViewBase.h"

class PageVRSceneLibListView_ViewTable;

// The VR scene grid of the scene library page: ten scene cards a page, the
// page bar under them and the no-result picture over an empty page. Its
// album slots are carried for an album list that no running path shows.
class PageVRSceneLibListView : public VRSceneListViewBase
{
    Q_OBJECT

public:
    explicit PageVRSceneLibListView(QWidget *parent);

    PageVRSceneLibListView_ViewTable *View() const { return m_view; }

public slots:
    void slot_album_delete(int id) override;

protected:
    void NewAlbumClicked() override;
    void ShowTopList() override;

private:
    PageVRSceneLibListView_ViewTable *m_view = nullptr;
};
