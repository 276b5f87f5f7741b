/*
 * Declares the frame that stands between the panorama page and its list, so that the page can
 * load, mark and observe the cards through it.
 */
#pragma once

#include "usercenter/projects/common/MyProjectPageFrameBase.h"

class My360PanoPage_ListView;

// The panorama grid in the plans pages' list frame.
class My360PanoPage_Frame : public MyProjectPageFrameBase
{
    Q_OBJECT

public:
    explicit My360PanoPage_Frame(QWidget *parent);

    void RequestLoad();
    My360PanoPage_ListView *ListView() const { return view_table; }
    Ui_ShowNoResult *NoResult() const { return label_no_result; }

signals:
    // Relayed from the list once its cards are built anew.
    void signal_rows_rebuilt();

public slots:
    void slot_choose_item_all(bool chosen);

private:
    My360PanoPage_ListView *view_table = nullptr;
};
