/*
 * Turns an id and a name into a chooser button. The constructors set the shared look and a
 * placeholder text; SetData then stores the id in the base's m_key and sizes the button by the
 * name's length.
 */
#include "legacy/collections/forms/MainPageCollections_GatherForm_RowItem.h"

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

namespace {

const char *const kAddIcon = ":images/voq/collections/btn_add_new.png";

const TagButton_RowItem::Look kAlbumLook = {
    34, 28, 1,
    ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(150,149,146);border-radius: 3px;}", 6,
    false};

} // namespace

MainPageCollections_GatherForm_RowItem::MainPageCollections_GatherForm_RowItem(QWidget *table)
    : MainPageCollections_GatherForm_RowItem(table, QStringLiteral("某个相册"))
{
}

MainPageCollections_GatherForm_RowItem::MainPageCollections_GatherForm_RowItem(QWidget *table,
                                                                               const QString &placeholder)
    : TagButton_RowItem(table, kAlbumLook)
{
    // The plus icon is the new card's alone: hidden until SetData makes one.
    m_button->setIcon(kAddIcon);
    m_button->setText(placeholder);
    m_button->setIconVisible(false, kAddIcon);
}

void MainPageCollections_GatherForm_RowItem::SetData(int id, QString name)
{
    m_key = id;
    if (id == 0) {
        // 15 pixels a character plus 30 for the icon and the two spaces: a name of 4 gives 90.
        m_button->setFixedSize(15 * name.size() + 30, 28);
        m_button->setText(QStringLiteral("  ") + name);
        m_button->setIconVisible(true, kAddIcon);
        return;
    }
    m_button->setText(name);
    // No icon to make room for, so a name of 4 gives 15 * 4 + 10 = 70.
    m_button->setFixedWidth(15 * name.size() + 10);
}
