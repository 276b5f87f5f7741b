/*
 * Carries the behaviour album cards have in common and leaves the drawing to two virtual methods.
 * Arrived covers go through the loader to ShowCoverPicture, and tags go through ShowTags to
 * ShowTagLink.
 */
#include "library/cards/AlbumRowItemBase.h"

#include "library/cards/AlbumCardTags.h"

AlbumRowItemBase::AlbumRowItemBase(QWidget *table) : Father_Table_Flow_FastReload_Row(table)
{
}

void AlbumRowItemBase::ShowTags(const QString &tags)
{
    m_tagsText = tags;
    ShowTagLink(AlbumCardTags::LinkText(tags));
}

void AlbumRowItemBase::Slot_head_pic_loaded(QString path)
{
    int place = 0;
    // A path the loader does not hand a place for is dropped without drawing.
    if (m_covers.Take(path, &place))
        ShowCoverPicture(place, path);
}

void AlbumRowItemBase::slot_this_clicked()
{
    emit signal_this_clicked(m_albumId, m_albumJson);
}

void AlbumRowItemBase::slot_btn_album_delete_clicked()
{
    emit signal_album_delete(m_albumId);
}

void AlbumRowItemBase::slot_ql_tags_clicked()
{
    AlbumCardTags::OpenForm(m_albumId, m_tagsText, this);
}

void AlbumRowItemBase::slot_ql_tags_reset(QString tags)
{
    ShowTags(tags);
    // Updated too, so the next click emits JSON with the new tags.
    m_albumJson = AlbumCardTags::WithTags(m_albumJson, tags);
}
