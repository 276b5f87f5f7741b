/*
 * Gives a hot tag its look and sizes the button from its name, at 15 pixels a character plus a
 * padding that is larger for id 0.
 */
#include "legacy/albums/search/Top_Page_Hot_Tags_RowItem.h"

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

namespace {

const TagButton_RowItem::Look kHotTagLook = {
    34, 28, 1,
    ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(223,223,223);border-radius: 3px;}", 6,
    false};

} // namespace

Top_Page_Hot_Tags_RowItem::Top_Page_Hot_Tags_RowItem(QWidget *table)
    : TagButton_RowItem(table, kHotTagLook)
{
}

void Top_Page_Hot_Tags_RowItem::SetData(int id, QString name)
{
    m_key = id;
    m_button->setText(name);
    if (id == 0) {
        m_button->setFixedSize(15 * name.size() + 30, 28);
        m_button->setTextStyle("color: rgb(51,133,255);");
    } else {
        // size() counts UTF-16 units, so a Latin letter gets 15 pixels like a Chinese character:
        // four characters give 15 * 4 + 10 = 70, or 90 for id 0.
        m_button->setFixedWidth(15 * name.size() + 10);
    }
}
