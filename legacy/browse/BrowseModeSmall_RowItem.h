#pragma once

#include "data/records/ShowItemDataModel.h"
#include "widgets/kit/controls/CoverPictureLoader.h"
#include "widgets/lists/rows/Father_Table_Flow_Row.h"

class BrowseModeSmall_ViewTable;
class My_button;
class QGridLayout;
class QLabel;

// A model card of the older catalogue grids (190 x 220): the picture, the
// name, and under the pointer a bar with the download and delete buttons and
// the collect button. The collections pages derive their cards from it.
class BrowseModeSmall_RowItem : public Father_Table_Flow_Row
{
    Q_OBJECT

public:
    BrowseModeSmall_RowItem(BrowseModeSmall_ViewTable *table, int pageType, bool picturesRequested);

    void SetItemData(int key, const ShowItemDataModel &item);
    void SetData(const ShowItemDataModel &item) { SetItemData(m_key, item); }
    // True when the finished download is this card's item.
    bool OnDownloadFinished(int id, bool ok);
    void SetPicture(const QString &path);

    int Key() const { return m_key; }
    ShowItemDataModel Item() const { return m_item; }
    QLabel *PictureLabel() const { return m_picture; }
    QLabel *NameLabel() const { return m_name; }
    My_button *CollectButton() const { return m_collect; }
    My_button *ActionButton() const { return m_action; }
    My_button *DeleteButton() const { return m_deleteLocal; }
    QWidget *ButtonBar() const { return m_buttonBar; }

signals:
    void signal_this_clicked(int id, QString skpUrl);
    void signal_btn_look_big_pic_clicked(QString url, QString name);
    void signal_btn_add_to_collections_clicked(int id);
    void signal_item_clicked(ShowItemDataModel item);

public slots:
    void slot_this_clicked();
    void slot_delete_skp_clicked();
    void Slot_picture_loaded(QString path);
    virtual void slot_btn_add_to_collections_clicked();
    virtual void Slot_collected_succ(int _id);
    virtual void slot_item_clicked();

protected:
    // Runs after slot_delete_skp_clicked removed the local model file.
    virtual void AfterModelFileDeleted();
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    QLabel *m_picture = nullptr;
    QWidget *m_buttonBar = nullptr;
    My_button *m_action = nullptr;
    My_button *m_deleteLocal = nullptr;
    QWidget *m_nameStrip = nullptr;
    QLabel *m_name = nullptr;
    My_button *m_collect = nullptr;
    BrowseModeSmall_ViewTable *m_table = nullptr;
    int m_key = -1;
    ShowItemDataModel m_item;
    int m_pageType = 0;
    bool m_pictureShown = false;
    bool m_downloading = false;
    bool m_picturesRequested = false;
    // Set by subclasses while a long action runs: hovering then shows no
    // collect button.
    bool m_busy = false;

private:
    CoverPictureLoader m_pictureLoader{this, SLOT(Slot_picture_loaded(QString))};
};
