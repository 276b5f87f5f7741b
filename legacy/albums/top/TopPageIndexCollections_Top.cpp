/*
 * Sets the title and puts a picture into row 0, column 2 of the inherited grid; if the layout is
 * not a QGridLayout, the picture stays a child outside it.
 */
#include "legacy/albums/top/TopPageIndexCollections_Top.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>

TopPageIndexCollections_Top::TopPageIndexCollections_Top(QWidget *parent)
    : MainMiddleTop(parent)
{
    SetTitle(QStringLiteral("全部相册"));
    m_picture = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_picture, ":images/voq/main/bg_main_middle_top_r.png", 0, true);
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(m_picture, 0, 2);
}
