#include "legacy/albums/search/Top_Page_Hot_Tags_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>

namespace {

const char *const kEnterStyle =
    ".MyButtonAlphaBack{background: rgb(181,187,217);border:1px solid rgb(145,169,196);border-radius: 3px;}";
const char *const kLeaveStyle =
    ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(223,223,223);border-radius: 3px;}";

} // namespace

Top_Page_Hot_Tags_RowItem::Top_Page_Hot_Tags_RowItem(QWidget *table)
    : Father_Table_Flow_FastReload_Row(table)
    , m_table(table)
{
    setFixedHeight(34);
    m_button = new MyButtonAlphaBack(this, 1, true);
    m_button->setStyles(kEnterStyle, kLeaveStyle);
    m_button->setTextStyle("color: rgb(51,51,51);");
    m_button->setShadowOffset(1, 1);
    m_button->setFixedHeight(28);
    m_button->setIconVisible(false, QString());
    m_button->setText(QStringLiteral("某个标签"));
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowMinimumHeight(2, 6);
    m_grid->addWidget(m_button, 1, 0);
    connect(this, &Top_Page_Hot_Tags_RowItem::clicked, this, &Top_Page_Hot_Tags_RowItem::slot_this_clicked);
    connect(m_button, &MyButtonAlphaBack::clicked, this, &Top_Page_Hot_Tags_RowItem::slot_mbtn_album_name_clicked);
}

void Top_Page_Hot_Tags_RowItem::SetData(int id, QString name)
{
    m_id = id;
    m_button->setText(name);
    if (id == 0) {
        m_button->setFixedSize(15 * name.size() + 30, 28);
        m_button->setTextStyle("color: rgb(51,133,255);");
    } else {
        m_button->setFixedWidth(15 * name.size() + 10);
    }
}

bool Top_Page_Hot_Tags_RowItem::UnChooseIfId(int id)
{
    if (id != m_id)
        return false;
    m_button->setSelected(false);
    return true;
}

void Top_Page_Hot_Tags_RowItem::slot_this_clicked()
{
    ThisWidgetCommon::SetBackgroundColor(this, 190, 190, 190, 0);
    emit signal_this_clicked(m_id);
}

void Top_Page_Hot_Tags_RowItem::slot_mbtn_album_name_clicked()
{
    if (m_id > 0)
        m_button->setSelected(true);
    emit signal_this_clicked(m_id);
}

void Top_Page_Hot_Tags_RowItem::enterEvent(QEvent *)
{
}

void Top_Page_Hot_Tags_RowItem::leaveEvent(QEvent *)
{
}
