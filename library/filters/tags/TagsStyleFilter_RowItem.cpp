/*
 * Shows one tag as a fixed-height pill and reports the clicks on it. SetItemData fills the pill
 * and sizes it from its text; a click flips the look before the signal goes out, and ChooseIfId is
 * the way back, by which the list takes the chosen look off again.
 */
#include "library/filters/tags/TagsStyleFilter_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "library/filters/tags/TagsStyleFilter_ItemButton.h"

#include <QGridLayout>

TagsStyleFilter_RowItem::TagsStyleFilter_RowItem(QWidget *table)
    : Father_Table_Flow_FastReload_Row(table)
    , m_table(table)
{
    setFixedHeight(26);
    m_button = new TagsStyleFilter_ItemButton(this);
    m_button->setFixedHeight(26);
    m_button->setText(QStringLiteral("某个标签"));
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowStretch(2, 0);
    m_grid->setRowMinimumHeight(2, 6);
    m_grid->addWidget(m_button, 1, 0);
    connect(this, &ListRowCore::clicked, this, &TagsStyleFilter_RowItem::slot_this_clicked);
    connect(m_button, &MyButtonAlphaBack::clicked, this, &TagsStyleFilter_RowItem::slot_mbtn_album_name_clicked);
}

int TagsStyleFilter_RowItem::PillWidth(const QString &text)
{
    // Goes by the text's length alone, without font metrics: 4 characters give 14 * 4 + 22 = 78
    // pixels.
    return 14 * text.size() + 22;
}

void TagsStyleFilter_RowItem::SetItemData(int id, const QString &text)
{
    m_id = id;
    m_text = text;
    m_button->setText(text);
    // Id 0 gets a wider pill with blue text: 4 characters give 15 * 4 + 42 = 102 pixels.
    if (id == 0) {
        m_button->setFixedSize(15 * text.size() + 42, 26);
        m_button->setTextStyle("color: rgb(51,133,255);");
        return;
    }
    m_button->setFixedWidth(PillWidth(text));
}

void TagsStyleFilter_RowItem::slot_this_clicked()
{
}

void TagsStyleFilter_RowItem::slot_mbtn_album_name_clicked()
{
    // Flipped before the signal, since the filter that receives it counts on the row showing its
    // new state already.
    if (m_id > 0)
        m_button->SetChosen(!m_button->IsChosen(), true);
    emit signal_this_clicked(m_id, m_text);
}

bool TagsStyleFilter_RowItem::ChooseIfId(int id)
{
    // Nothing here turns the look on; true ends the list's search at this row, even if it was not
    // chosen.
    if (id == m_id) {
        if (m_button->IsChosen())
            m_button->SetChosen(false, false);
        return true;
    }
    if (id == -2 && m_button->IsChosen())
        m_button->SetChosen(false, false);
    return false;
}
