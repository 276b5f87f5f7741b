/*
 * Builds a tag button from the sizes and style of a Look and turns clicks into signal_this_clicked
 * with the row's key. Text, key and width come later from the derived class's SetData, so the
 * constructor shows only a placeholder. Choosing happens here on a button click, while un-choosing
 * waits for the strip to call UnChooseIfId.
 */
#include "legacy/collections/shared/TagButton_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>

namespace {

const char *const kEnterStyle =
    ".MyButtonAlphaBack{background: rgb(181,187,217);border:1px solid rgb(145,169,196);border-radius: 3px;}";

} // namespace

TagButton_RowItem::TagButton_RowItem(QWidget *table, const Look &look)
    : Father_Table_Flow_FastReload_Row(table)
    , m_table(table)
{
    setFixedHeight(look.rowHeight);
    m_button = new MyButtonAlphaBack(this, 1, true);
    m_button->setStyles(kEnterStyle, look.leaveStyle);
    m_button->setTextStyle("color: rgb(51,51,51);");
    m_button->setShadowOffset(look.shadowOffset, look.shadowOffset);
    m_button->setFixedHeight(look.buttonHeight);
    m_button->setIconVisible(false, QString());
    m_button->setText(QStringLiteral("某个标签"));
    if (look.arrowCursor)
        m_button->setCursor(Qt::ArrowCursor);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(1, 1);
    // Row 2 holds no widget: its minimum height is what keeps the gap under the button.
    m_grid->setRowMinimumHeight(2, look.gapBelow);
    m_grid->addWidget(m_button, 1, 0);
    connect(this, &TagButton_RowItem::clicked, this, &TagButton_RowItem::slot_this_clicked);
    connect(m_button, &MyButtonAlphaBack::clicked, this, &TagButton_RowItem::slot_mbtn_album_name_clicked);
}

bool TagButton_RowItem::UnChooseIfId(int key)
{
    if (key != m_key)
        return false;
    // Only the button's look changes; the row keeps its key. The true result lets a caller stop
    // searching at this row.
    m_button->setSelected(false);
    return true;
}

void TagButton_RowItem::slot_this_clicked()
{
    ThisWidgetCommon::SetBackgroundColor(this, 190, 190, 190, 0);
    emit signal_this_clicked(m_key);
}

void TagButton_RowItem::slot_mbtn_album_name_clicked()
{
    // Key 0 is still reported but not marked chosen: it is the lead button of a strip, or the
    // first tag of an album.
    if (m_key > 0)
        m_button->setSelected(true);
    emit signal_this_clicked(m_key);
}

// The base handler is not called, so the row itself does nothing on hover.
void TagButton_RowItem::enterEvent(QEvent *)
{
}

void TagButton_RowItem::leaveEvent(QEvent *)
{
}
