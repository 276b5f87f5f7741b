#pragma once

#include "data/records/ListItemDataModel.h"
#include "library/cards/AlbumRowItemBase.h"

#include <QMap>

class C_TextButton;
class Clickable_QLabel;
class QGridLayout;
class QLabel;

// An album card of 195 x 250: the title, the covers (the first big for a
// list of up to three, else four thumbnails), the tag link (the album's
// creator only), the model count and, under the pointer, the delete button.
// Id 0 is the "新建相册" card. The grids of the public album pages derive
// their cards from this one.
class PageCollectionsIndex_RowItem : public AlbumRowItemBase
{
    Q_OBJECT

public:
    enum { Width = 195, Height = 250, Thumbs = 4 };

    PageCollectionsIndex_RowItem(QWidget *table, int unused = 0);

    void SetData(int position, const ListItemDataModel &item);

    int CoverCount() const { return m_coverCount; }
    QLabel *TitleLabel() const { return m_title; }
    QLabel *SingleCover() const { return m_singleCover; }
    QLabel *Thumb(int key) const { return m_thumbs.value(key, nullptr); }
    Clickable_QLabel *NewAlbumPicture() const { return m_newAlbum; }
    Clickable_QLabel *Panel() const { return m_panel; }
    C_TextButton *TagsLink() const { return m_tags; }
    QLabel *ModelCountLabel() const { return m_modelCount; }
    bool HasPictureLoader() const { return m_covers.HasDownloader(); }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The picture at the cover place of the key: the single cover label for
    // fewer than two covers, else thumbnail key (none past the fourth).
    void ShowCoverPicture(int key, const QString &path) override;
    void ShowTagLink(const QString &text) override;

private:
    void BuildCard();
    void BuildPanel();
    void LoadCovers(const QString &cover, const QString &mediaUrl);
    // One cover in place of the four thumbnails.
    void ShowSingleCover(const QString &path);

    QGridLayout *m_cardGrid = nullptr;
    QGridLayout *m_faceGrid = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QWidget *m_backPlate = nullptr;
    QWidget *m_frame = nullptr;
    QWidget *m_face = nullptr;
    QLabel *m_title = nullptr;
    Clickable_QLabel *m_newAlbum = nullptr;
    Clickable_QLabel *m_panel = nullptr;
    QMap<int, QLabel *> m_thumbs;
    QLabel *m_singleCover = nullptr;
    C_TextButton *m_tags = nullptr;
    QLabel *m_hiddenCount = nullptr;
    QLabel *m_modelCount = nullptr;
    int m_coverCount = 0;
};
