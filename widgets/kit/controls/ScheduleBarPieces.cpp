#include "widgets/kit/controls/ScheduleBarPieces.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QWidget>

QGridLayout *ScheduleBarPieces::BareGrid(QWidget *owner)
{
    auto *grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

QWidget *ScheduleBarPieces::Piece(QWidget *parent, const QString &path)
{
    auto *piece = new QWidget(parent);
    if (!ThisWidgetCommon::SetBackgroundPixmap(piece, path, 0, false))
        ThisWidgetCommon::SetBackgroundPixmap(piece, QString(), 0, false);
    return piece;
}

ScheduleBarPieces::ScheduleBarPieces(QWidget *bar, QGridLayout *trackGrid, const QString &folder, int layerWidth,
                                     int height, int fullMiddle)
{
    trackGrid->addWidget(Piece(bar, folder + "sys_jindu_bg_left.png"), 0, 0);
    trackGrid->addWidget(Piece(bar, folder + "sys_jindu_bg_mid.png"), 0, 1);
    trackGrid->addWidget(Piece(bar, folder + "sys_jindu_bg_right.png"), 0, 2);
    trackGrid->setColumnStretch(0, 0);
    trackGrid->setColumnMinimumWidth(0, kCap);
    trackGrid->setColumnStretch(1, 1);
    trackGrid->setColumnStretch(2, 0);
    trackGrid->setColumnMinimumWidth(2, kCap);

    m_layer = new QWidget(bar);
    // The fill lies over the track and the percentage on purpose.
    m_layer->setObjectName(QStringLiteral("scheduleFill"));
    m_layer->setGeometry(0, 0, layerWidth, height);
    ThisWidgetCommon::SetBackgroundPixmap(m_layer, QString(), 0, false);
    m_fillGrid = BareGrid(m_layer);
    m_left = Piece(m_layer, folder + "sys_jindu_fbg_left.png");
    m_middle = Piece(m_layer, folder + "sys_jindu_fbg_mid.png");
    m_right = Piece(m_layer, folder + "sys_jindu_fbg_right.png");
    m_fillGrid->addWidget(m_left, 0, 0);
    m_fillGrid->addWidget(m_middle, 0, 1);
    m_fillGrid->addWidget(m_right, 0, 2);
    m_fillGrid->addWidget(new QWidget(m_layer), 0, 3);
    m_fillGrid->setColumnMinimumWidth(0, kCap);
    m_fillGrid->setColumnMinimumWidth(1, fullMiddle);
    m_fillGrid->setColumnMinimumWidth(2, kCap);
    m_fillGrid->setColumnStretch(3, 1);
}

void ScheduleBarPieces::showFill(bool left, bool middle, bool right)
{
    m_left->setVisible(left);
    m_middle->setVisible(middle);
    m_right->setVisible(right);
}

void ScheduleBarPieces::setMiddleWidth(int width)
{
    m_fillGrid->setColumnMinimumWidth(1, width);
}

int ScheduleBarPieces::middleWidth() const
{
    return m_fillGrid->columnMinimumWidth(1);
}

void ScheduleBarPieces::setLayerGeometry(int width, int height)
{
    m_layer->setGeometry(0, 0, width, height);
}
