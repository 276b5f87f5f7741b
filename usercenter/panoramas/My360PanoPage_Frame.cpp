/*
 * Puts the panorama list into the shared frame, passes load and select-all requests down to it and
 * its signals up to the page.
 */
#include "usercenter/panoramas/My360PanoPage_Frame.h"

#include "usercenter/panoramas/My360PanoPage_ListView.h"

My360PanoPage_Frame::My360PanoPage_Frame(QWidget *parent) : MyProjectPageFrameBase(parent)
{
    view_table = new My360PanoPage_ListView(this);
    PlaceList(view_table, true);
    connect(view_table, &My360PanoPage_ListView::signal_item_choose_new, this, &My360PanoPage_Frame::signal_item_choosed);
    connect(view_table, &My360PanoPage_ListView::signal_rows_rebuilt, this, &My360PanoPage_Frame::signal_rows_rebuilt);
}

void My360PanoPage_Frame::RequestLoad()
{
    view_table->RequestLoad();
}

void My360PanoPage_Frame::slot_choose_item_all(bool chosen)
{
    // The first argument names a card to leave out; 0 is given because select-all is meant for the
    // whole page.
    view_table->SetAllChosenExcept(0, chosen);
}
