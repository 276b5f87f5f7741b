#pragma once

#include "legacy/browse/BrowseModeSmall_RowItem.h"

#include <QString>

class MyButtonAlphaBack;
class QMenu;

// A card of one album's model grid, in one of three forms: the upload card
// at position 0 (the upload picture opens the upload menu, the button under
// it the thumbnail help), a queued upload of a file (status strip "正在上传" or
// "等待上传", then a model card or "上传失败!" when the upload ends), or a model
// of the album (its collect button takes the model out of the album).
class PageCollectionsObjects_RowItem : public BrowseModeSmall_RowItem
{
    Q_OBJECT

public:
    PageCollectionsObjects_RowItem(BrowseModeSmall_ViewTable *table, int pageType, bool picturesRequested);

    void SetData(int position, ShowItemDataModel item);

    int Position() const { return m_position; }
    QString FileMd5() const { return m_fileMd5; }
    bool IsUploading() const { return m_busy; }
    QWidget *StatusStrip() const { return m_statusStrip; }
    QWidget *StatusIcon() const { return m_statusIcon; }
    QLabel *StatusLabel() const { return m_statusLabel; }
    // Null until the upload picture was first clicked.
    QMenu *UploadMenu() const { return m_uploadMenu; }
    My_button *UploadButton() const { return m_uploadButton; }
    MyButtonAlphaBack *ThumbHelpButton() const { return m_thumbHelp; }

signals:
    void signal_remove_collection(int albumEntryId);

public slots:
    void slot_mbtn_file_upload_clicked();
    void slot_file_upload_done(bool is_done, QString _file_md5, QString ret_data);
    void slot_upload_skp();
    void slot_upload_max();
    void slot_upload_inner_max();
    void slot_upload_ue4();
    void slot_open_tool_for_upload_ue4();
    void slot_open_tool_for_upload_ue4_mat();
    void slot_btn_add_to_collections_clicked() override;

private:
    void ShowUploadCard();
    void ShowQueuedUpload(const ShowItemDataModel &item);
    void ShowAlbumModel(const ShowItemDataModel &item);
    void ReloadGrid();

    QGridLayout *m_statusGrid = nullptr;
    QWidget *m_statusStrip = nullptr;
    QWidget *m_statusIcon = nullptr;
    QLabel *m_statusLabel = nullptr;
    QMenu *m_uploadMenu = nullptr;
    QString m_fileMd5;
    int m_position = 0;
    My_button *m_uploadButton = nullptr;
    MyButtonAlphaBack *m_thumbHelp = nullptr;
    bool m_noticesConnected = false;
};
