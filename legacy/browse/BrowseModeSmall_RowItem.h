#pragma once

#include "data/records/ShowItemDataModel.h"
#include "widgets/kit/controls/CoverPictureLoader.h"
#include "widgets/lists/rows/Father_Table_Flow_Row.h"

#include <QPoint>

class BrowseModeSmall_ViewTable;
class My_button;
class QGridLayout;
class QLabel;

// A model card of the older catalogue grids (190 x 220): the picture, the
// name with the web-site link, and under the pointer a bar with the download
// (or open-folder) and delete buttons, the collect and big-picture buttons.
// A downloaded SketchUp file can be dragged out of the card. The collections
// pages derive their cards from it.
class BrowseModeSmall_RowItem : public Father_Table_Flow_Row
{
    Q_OBJECT

public:
    BrowseModeSmall_RowItem(BrowseModeSmall_ViewTable *table, int pageType, bool picturesRequested);
    ~BrowseModeSmall_RowItem() override;

    void SetItemData(int key, const ShowItemDataModel &item);
    void SetData(const ShowItemDataModel &item) { SetItemData(m_key, item); }
    // True when the finished download is this card's item.
    bool OnDownloadFinished(int id, bool ok);
    void SetPicture(const QString &path);
    // Shows the file selected in the file manager; a file that has gone
    // resets the card instead.
    void OpenContainingFolder(const QString &path);
    // The pointer to 20 px below the middle of the top edge and a left press there.
    void PressAtTopCentre();

    int Key() const { return m_key; }
    ShowItemDataModel Item() const { return m_item; }
    bool IsDownloading() const { return m_downloading; }
    QLabel *PictureLabel() const { return m_picture; }
    QWidget *NameStrip() const { return m_nameStrip; }
    QLabel *NameLabel() const { return m_name; }
    QLabel *DownloadedMark() const { return m_downloadedMark; }
    My_button *CollectButton() const { return m_collect; }
    My_button *ActionButton() const { return m_action; }
    My_button *DeleteButton() const { return m_deleteLocal; }
    My_button *LinkButton() const { return m_link; }
    My_button *BigPictureButton() const { return m_bigPicture; }
    QWidget *ButtonBar() const { return m_buttonBar; }

signals:
    void signal_this_clicked(int id, QString skpUrl);
    void signal_btn_look_big_pic_clicked(QString url, QString name);
    void signal_btn_add_to_collections_clicked(int id);
    void signal_item_clicked(ShowItemDataModel item);
    // A drag of the downloaded file is about to start (the file's path).
    void signal_drag_starting(QString path);

public slots:
    void slot_this_clicked();
    void slot_look_good_clicked();
    void slot_delete_skp_clicked();
    void slot_btn_look_big_pic_clicked();
    virtual void slot_btn_add_to_collections_clicked();
    virtual void Slot_collected_succ(int _id);
    virtual void slot_item_clicked();
    void Slot_picture_loaded(QString path);

protected:
    // Runs at the end of slot_delete_skp_clicked.
    virtual void AfterModelFileDeleted();
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The download button's picture by the charge flag, then the open look.
    void ApplyActionLook();
    void ApplyOpenLook();
    void StartDrag();

    QGridLayout *m_grid = nullptr;
    QGridLayout *m_nameGrid = nullptr;
    QGridLayout *m_barGrid = nullptr;
    QLabel *m_picture = nullptr;
    QWidget *m_buttonBar = nullptr;
    My_button *m_action = nullptr;
    My_button *m_link = nullptr;
    My_button *m_deleteLocal = nullptr;
    QWidget *m_nameStrip = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_downloadedMark = nullptr;
    My_button *m_collect = nullptr;
    My_button *m_bigPicture = nullptr;
    BrowseModeSmall_ViewTable *m_table = nullptr;
    int m_key = -1;
    ShowItemDataModel m_item;
    int m_pageType = 0;
    QString m_localPicture;
    QPoint m_pressPos;
    bool m_downloading = false;
    bool m_picturesRequested = false;
    // Set by subclasses while a long action runs: hovering then shows no
    // collect button.
    bool m_busy = false;

private:
    CoverPictureLoader m_pictureLoader{this, SLOT(Slot_picture_loaded(QString))};
};
