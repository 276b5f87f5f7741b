#include "widgets/kit/controls/C_WidgetBar.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>

C_WidgetBar::C_WidgetBar(QString picturePrefix, int width, int height, QWidget *parent)
    : QWidget(parent)
    , m_prefix(picturePrefix)
    , m_width(width)
    , m_height(height)
{
    setFixedSize(width, height);
    m_left = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_left, m_prefix + "left.png", 0, true);
    m_middle = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_middle, m_prefix + "midd.png", 0, false);
    m_right = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_right, m_prefix + "right.png", 0, true);
    // The bar's picture: what the bar's owner places on it lies over these.
    for (QWidget *piece : {m_left, m_middle, m_right})
        piece->setObjectName(QStringLiteral("C_WidgetBar_piece"));

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    m_grid->addWidget(m_left, 0, 0);
    m_grid->addWidget(m_middle, 0, 1);
    m_grid->addWidget(m_right, 0, 2);
}

#include "moc_C_WidgetBar.cpp"
