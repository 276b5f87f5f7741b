#include "legacy/collections/forms/MainPageCollections_GatherForm_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>

namespace {

const char *const kAddIcon = ":images/voq/collections/btn_add_new.png";
const char *const kHover =
    ".MyButtonAlphaBack{background: rgb(181,187,217);border:1px solid rgb(145,169,196);border-radius: 3px;}";

namespace FILE_LOCAL {
const char *const kNormal =
    ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(150,149,146);border-radius: 3px;}";
} // namespace FILE_LOCAL

} // namespace

MainPageCollections_GatherForm_RowItem::MainPageCollections_GatherForm_RowItem(QWidget *table)
    : MainPageCollections_GatherForm_RowItem(table, QStringLiteral("某个相册"))
{
}

MainPageCollections_GatherForm_RowItem::MainPageCollections_GatherForm_RowItem(QWidget *table,
                                                                               const QString &placeholder)
    : Father_Table_Flow_FastReload_Row(table)
    , m_table(table)
{
    setFixedHeight(34);
    m_button = new MyButtonAlphaBack(this, 1, true);
    m_button->setIcon(kAddIcon);
    m_button->setStyles(kHover, FILE_LOCAL::kNormal);
    m_button->setTextStyle("color: rgb(51,51,51);");
    m_button->setShadowOffset(1, 1);
    m_button->setFixedHeight(28);
    m_button->setText(placeholder);
    m_button->setIconVisible(false, kAddIcon);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowStretch(2, 0);
    m_grid->setRowMinimumHeight(2, 6);
    m_grid->addWidget(m_button, 1, 0);
    connect(this, &MainPageCollections_GatherForm_RowItem::clicked, this,
            &MainPageCollections_GatherForm_RowItem::slot_this_clicked);
    connect(m_button, &MyButtonAlphaBack::clicked, this,
            &MainPageCollections_GatherForm_RowItem::slot_mbtn_album_name_clicked);
}

void MainPageCollections_GatherForm_RowItem::SetData(int id, QString name)
{
    m_id = id;
    if (id == 0) {
        m_button->setFixedSize(15 * name.size() + 30, 28);
        m_button->setText(QStringLiteral("  ") + name);
        m_button->setIconVisible(true, kAddIcon);
        return;
    }
    m_button->setText(name);
    m_button->setFixedWidth(15 * name.size() + 10);
}

bool MainPageCollections_GatherForm_RowItem::UnChooseIfId(int id)
{
    if (id != m_id)
        return false;
    m_button->setSelected(false);
    return true;
}

void MainPageCollections_GatherForm_RowItem::slot_this_clicked()
{
    ThisWidgetCommon::SetBackgroundColor(this, 190, 190, 190, 0);
    emit signal_this_clicked(m_id);
}

void MainPageCollections_GatherForm_RowItem::slot_mbtn_album_name_clicked()
{
    if (m_id > 0)
        m_button->setSelected(true);
    emit signal_this_clicked(m_id);
}

void MainPageCollections_GatherForm_RowItem::enterEvent(QEvent *)
{
}

void MainPageCollections_GatherForm_RowItem::leaveEvent(QEvent *)
{
}
