#pragma once

#include "data/records/ListItemDataModel.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QMap>
#include <QString>

#include "widgets/kit/controls/CoverPictureLoader.h"

class Clickable_QLabel;
class My_button;
class QLabel;

// The album card of the card list base's own rows: the cover (one picture,
// or up to four thumbnails of a cover list), the title, the tag link (for
// the album's creator only), the model count and, while the pointer is over
// an album's card, its delete button. Id 0 is the new-album card.
class VRSceneListViewBase_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    enum { Width = 183, Height = 178, ThumbSlots = 4 };

    explicit VRSceneListViewBase_RowItem(QWidget *table);
    ~VRSceneListViewBase_RowItem() override;

    void SetItemData(const ListItemDataModel &item);

    int AlbumId() const { return m_albumId; }
    QString AlbumJson() const { return m_albumJson; }
    int PictureCount() const { return m_pictureCount; }
    int CreatorId() const { return m_creatorId; }
    QLabel *Title() const { return m_title; }
    Clickable_QLabel *Cover() const { return m_cover; }
    Clickable_QLabel *TagLink() const { return m_tagLink; }
    QLabel *ModelCount() const { return m_modelCount; }
    My_button *DeleteButton() const { return m_delete; }
    QLabel *Thumb(int slot) const { return m_thumbs.value(slot, nullptr); }
    // The local files still awaited, with the slot each goes to (0 the cover).
    QMap<QString, int> PendingPictures() const { return m_covers.Pending(); }

signals:
    void signal_this_clicked(int albumId, QString albumJson);
    void signal_album_delete(int albumId);

public slots:
    void slot_this_clicked();
    void slot_btn_album_delete_clicked();
    void Slot_head_pic_loaded(QString path);
    void slot_ql_tags_clicked();
    void slot_ql_tags_reset(QString tags);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ShowPictureInSlot(int slot, const QString &path);

    int m_albumId = 0;
    QString m_albumJson;
    QString m_tagsText;
    int m_creatorId = -1;
    int m_pictureCount = 0;
    QMap<int, QLabel *> m_thumbs;
    CoverPictureLoader m_covers{this, SLOT(Slot_head_pic_loaded(QString))};

    QWidget *m_body = nullptr;
    Clickable_QLabel *m_cover = nullptr;
    QLabel *m_title = nullptr;
    Clickable_QLabel *m_tagLink = nullptr;
    QLabel *m_modelCount = nullptr;
    My_button *m_delete = nullptr;
};
