#pragma once

#include "legacy/browse/BrowseModeSmall_RowItem.h"

// A card of the not-in-album page's server list: under the pointer it also
// shows a button that deletes the uploaded model file from the server.
class PageCollectionsNoAlbum_RowItem : public BrowseModeSmall_RowItem
{
    Q_OBJECT

public:
    PageCollectionsNoAlbum_RowItem(BrowseModeSmall_ViewTable *table, int pageType, bool picturesRequested);

    My_button *DeleteServerButton() const { return m_deleteServer; }

signals:
    void signal_collected_succ(QWidget *card);

public slots:
    void slot_btn_delete_server_file_clicked();
    void Slot_collected_succ(int _id) override;
    void slot_item_clicked() override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    My_button *m_deleteServer = nullptr;
};
