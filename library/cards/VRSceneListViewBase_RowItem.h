#pragma once

#include "data/records/ListItemDataModel.h"
#include "library/cards/AlbumRowItemBase.h"

#include <QMap>

class Clickable_QLabel;
class QLabel;

// The album card of the card list base's own rows: the cover (one picture,
// or up to four thumbnails of a cover list), the title, the tag link (for
// the album's creator only), the model count and, while the pointer is over
// an album's card, its delete button. Id 0 is the new-album card.
class VRSceneListViewBase_RowItem : public AlbumRowItemBase
{
    Q_OBJECT

public:
    enum { Width = 183, Height = 178, ThumbSlots = 4 };

    explicit VRSceneListViewBase_RowItem(QWidget *table);
    ~VRSceneListViewBase_RowItem() override;

    void SetItemData(const ListItemDataModel &item);

    int PictureCount() const { return m_pictureCount; }
    QLabel *Title() const { return m_title; }
    Clickable_QLabel *Cover() const { return m_cover; }
    Clickable_QLabel *TagLink() const { return m_tagLink; }
    QLabel *ModelCount() const { return m_modelCount; }
    QLabel *Thumb(int slot) const { return m_thumbs.value(slot, nullptr); }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void ShowCoverPicture(int slot, const QString &path) override;
    void ShowTagLink(const QString &text) override;

private:
    int m_pictureCount = 0;
    QMap<int, QLabel *> m_thumbs;

    QWidget *m_body = nullptr;
    Clickable_QLabel *m_cover = nullptr;
    QLabel *m_title = nullptr;
    Clickable_QLabel *m_tagLink = nullptr;
    QLabel *m_modelCount = nullptr;
};
