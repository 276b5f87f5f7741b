/*
 * Gives the shared tag button its small album look and keys it by position, so the first tag has
 * key 0.
 */
#include "legacy/collections/tags/Tags_Show_RowItem.h"

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

namespace {

// The tags are shown, not followed: no pointing hand.
const TagButton_RowItem::Look kAlbumTagLook = {
    20, 18, 0,
    ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(150,149,146);border-radius: 3px;}", 1,
    true};

} // namespace

Tags_Show_RowItem::Tags_Show_RowItem(QWidget *table)
    : TagButton_RowItem(table, kAlbumTagLook)
{
}

void Tags_Show_RowItem::SetData(int position, QString tag)
{
    m_key = position;
    m_button->setText(tag);
    // A two-character tag gets 15 * 2 + 10 = 40 pixels; an empty one still gets 10.
    m_button->setFixedWidth(15 * tag.size() + 10);
}
