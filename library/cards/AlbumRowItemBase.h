#pragma once

#include "widgets/kit/controls/CoverPictureLoader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QMap>
#include <QMultiMap>
#include <QString>

class My_button;

// What an album card of the card list base and one of the older collections
// pages share: the album (id, JSON, creator), its covers fetched by the
// card's own loader, the tag link that opens the tags form and takes the new
// tags back, the delete button, and the signals of a click and a delete.
// Each card lays these out and decides where a cover shows and when the
// delete button does.
class AlbumRowItemBase : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    int AlbumId() const { return m_albumId; }
    QString AlbumJson() const { return m_albumJson; }
    int CreatorId() const { return m_creatorId; }
    My_button *DeleteButton() const { return m_delete; }
    // The local files still awaited, with the cover place each goes to.
    QMultiMap<QString, int> PendingPictures() const { return m_covers.Pending(); }

signals:
    void signal_this_clicked(int albumId, QString albumJson);
    void signal_album_delete(int albumId);

public slots:
    void slot_this_clicked();
    void slot_btn_album_delete_clicked();
    void Slot_head_pic_loaded(QString path);
    void slot_ql_tags_clicked();
    // The tags form's new tags: the link shows them, the album JSON carries them.
    void slot_ql_tags_reset(QString tags);

protected:
    explicit AlbumRowItemBase(QWidget *table);

    // A fetched cover, at the place the card asked it for.
    virtual void ShowCoverPicture(int place, const QString &path) = 0;
    // The tag link's text, through the link's own setText.
    virtual void ShowTagLink(const QString &text) = 0;
    // The tags kept and shown on the card's tag link.
    void ShowTags(const QString &tags);

    int m_albumId = 0;
    QString m_albumJson;
    QString m_tagsText;
    int m_creatorId = -1;
    // Made by the card.
    My_button *m_delete = nullptr;
    CoverPictureLoader m_covers{this, SLOT(Slot_head_pic_loaded(QString))};
};
