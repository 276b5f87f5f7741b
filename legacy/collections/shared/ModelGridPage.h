#pragma once

#include "widgets/lists/paging/PagedListFrame.h"

#include <QWidget>

class BrowseModeSmall_ViewTable;
class QLabel;

// A page of model cards paged by a page bar along its bottom edge, with the
// no-result picture in the grid's place: the album pages and the
// not-in-album page are this page. The cards' downloads go to the hub under
// the page's code; a card's collect button takes its model out of the album.
class ModelGridPage : public PagedListFrame
{
    Q_OBJECT

public:

public slots:
    void slot_item_clicked(int id, QString skpUrl);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);
    void slot_remove_collection(int _key_id);
    void slot_no_result(bool empty) override;

protected:
    // downloadCode: the page code the cards' downloads are asked under.
    ModelGridPage(QWidget *parent, int downloadCode);


    BrowseModeSmall_ViewTable *m_modelGrid = nullptr;
    QLabel *m_noResult = nullptr;

private:
    const int m_downloadCode;
};
