#pragma once

#include "data/records/ListItemDataModel.h"
#include "widgets/kit/controls/CoverPictureLoader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QMap>
#include <QString>

class C_TextButton;
class Clickable_QLabel;
class My_button;
class QGridLayout;
class QLabel;

// An album card of 195 x 250: the title, the covers (the first big for a
// list of up to three, else four thumbnails), the tag link (the album's
// creator only), the model count and, under the pointer, the delete button.
// Id 0 is the "新建相册" card. The grids of the public album pages derive
// their cards from this one.
class PageCollectionsIndex_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    enum { Width = 195, Height = 250, Thumbs = 4 };

    PageCollectionsIndex_RowItem(QWidget *table, int unused = 0);

    void SetData(int position, const ListItemDataModel &item);

    int AlbumId() const { return m_albumId; }
    QString AlbumJson() const { return m_albumJson; }
    int CoverCount() const { return m_coverCount; }
    int CreatorId() const { return m_creatorId; }
    QLabel *TitleLabel() const { return m_title; }
    QLabel *SingleCover() const { return m_singleCover; }
    QLabel *Thumb(int key) const { return m_thumbs.value(key, nullptr); }
    Clickable_QLabel *NewAlbumPicture() const { return m_newAlbum; }
    Clickable_QLabel *Panel() const { return m_panel; }
    C_TextButton *TagsLink() const { return m_tags; }
    QLabel *ModelCountLabel() const { return m_modelCount; }
    My_button *DeleteButton() const { return m_delete; }
    QMap<QString, int> PendingPictures() const { return m_covers.Pending(); }
    bool HasPictureLoader() const { return m_covers.HasDownloader(); }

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
    void BuildCard();
    void BuildPanel();
    void LoadCovers(const QString &cover, const QString &mediaUrl);
    // The picture at the cover place of the key: the single cover label for
    // fewer than two covers, else thumbnail key (none past the fourth).
    void ShowCover(int key, const QString &path);
    // One cover in place of the four thumbnails.
    void ShowSingleCover(const QString &path);

    QGridLayout *m_cardGrid = nullptr;
    QGridLayout *m_faceGrid = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QWidget *m_backPlate = nullptr;
    QWidget *m_frame = nullptr;
    QWidget *m_face = nullptr;
    My_button *m_delete = nullptr;
    QLabel *m_title = nullptr;
    Clickable_QLabel *m_newAlbum = nullptr;
    Clickable_QLabel *m_panel = nullptr;
    QMap<int, QLabel *> m_thumbs;
    QLabel *m_singleCover = nullptr;
    C_TextButton *m_tags = nullptr;
    QLabel *m_hiddenCount = nullptr;
    QLabel *m_modelCount = nullptr;
    CoverPictureLoader m_covers{this, SLOT(Slot_head_pic_loaded(QString))};
    int m_albumId = 0;
    QString m_albumJson;
    int m_coverCount = 0;
    int m_creatorId = -1;
    QString m_tagsText;
};
