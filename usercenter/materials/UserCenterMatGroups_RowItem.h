#pragma once

#include "data/records/ListItemDataModel.h"
#include "widgets/kit/controls/CoverPictureLoader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QMap>
#include <QMultiMap>
#include <QString>

class Clickable_QLabel;
class My_button;
class QLabel;
class UserCenterMatGroups_ViewTable;

// One card of the "我的素材库" group grid, 203 x 250: a group's cover (up to
// four thumbnails of its cover list, or the default album picture) and its
// name, with the rename and delete buttons while the pointer is over it
// (never on a locked group); id 0 is the create card. The project groups of
// the user centre reuse the card's look and cover handling and replace the
// three actions and the hover.
class UserCenterMatGroups_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    enum { Width = 203, Height = 250, ThumbSize = 70 };

    explicit UserCenterMatGroups_RowItem(UserCenterMatGroups_ViewTable *table);
    ~UserCenterMatGroups_RowItem() override;

    // The key is not read.
    void SetItemData(int key, const ListItemDataModel &item);
    // Shows the pictures of the comma-separated list (URL prefix + entry) in
    // the thumbnails 1 to 4: cached files at once, the others when fetched.
    void SetCoverPics(const QString &coverList, const QString &urlPrefix);

    int GroupId() const { return m_groupId; }
    QString GroupJson() const { return m_groupJson; }
    bool IsLocked() const { return m_locked; }
    int PictureCount() const { return m_pictureCount; }
    QMultiMap<QString, int> PendingPictures() const { return m_covers.Pending(); }
    bool HasDownloader() const { return m_covers.HasDownloader(); }
    QLabel *Thumb(int key) const { return m_thumbs.value(key, nullptr); }
    QLabel *DefaultCover() const { return m_defaultCover; }
    QLabel *NameLabel() const { return m_name; }
    QWidget *CoverFrame() const { return m_frame; }
    Clickable_QLabel *CreatePicture() const { return m_createPic; }
    Clickable_QLabel *CoverArea() const { return m_coverArea; }
    My_button *DeleteButton() const { return m_delete; }
    My_button *RenameButton() const { return m_rename; }

    // Opens the group: signal_this_clicked (id, JSON).
    virtual void OpenGroup();
    // signal_album_delete (id).
    virtual void RequestDelete();
    // The group form for renaming this group.
    virtual void OpenRenameForm();

signals:
    void signal_this_clicked(int groupId, QString groupJson);
    void signal_album_delete(int groupId);

public slots:
    void slot_this_clicked();
    void slot_btn_delete_clicked();
    void slot_btn_remark_clicked();
    void Slot_head_pic_loaded(QString path);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    QMap<int, QLabel *> m_thumbs;
    QLabel *m_defaultCover = nullptr;
    UserCenterMatGroups_ViewTable *m_table = nullptr;
    int m_groupId = 0;
    QString m_groupJson;
    int m_pictureCount = 0;
    bool m_locked = false;

private:
    void ShowThumb(int key, const QString &path);

    QWidget *m_frame = nullptr;
    Clickable_QLabel *m_createPic = nullptr;
    Clickable_QLabel *m_coverArea = nullptr;
    QLabel *m_name = nullptr;
    My_button *m_delete = nullptr;
    My_button *m_rename = nullptr;
    CoverPictureLoader m_covers{this, SLOT(Slot_head_pic_loaded(QString))};
};
