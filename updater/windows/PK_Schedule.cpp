#include "updater/windows/PK_Schedule.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>

namespace {

const int kCap = 12;

// A plain piece whose background is its picture (transparent when it does not load).
QWidget *Piece(QWidget *parent, const QString &path)
{
    auto *piece = new QWidget(parent);
    if (!ThisWidgetCommon::SetBackgroundPixmap(piece, path, 0, false))
        ThisWidgetCommon::SetBackgroundPixmap(piece, QString(), 0, false);
    return piece;
}

QGridLayout *BareGrid(QWidget *owner)
{
    auto *grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

} // namespace

PK_Schedule::PK_Schedule(QWidget *parent, int length, int height) : QWidget(parent), m_length(length), m_height(height)
{
    setFixedHeight(height);
    setFixedWidth(length + kExtraWidth);
    ThisWidgetCommon::SetBackgroundPixmap(this, QString(), 0, false);

    QGridLayout *track = BareGrid(this);
    track->addWidget(Piece(this, QStringLiteral(":/images/jindu/sys_jindu_bg_left.png")), 0, 0);
    track->addWidget(Piece(this, QStringLiteral(":/images/jindu/sys_jindu_bg_mid.png")), 0, 1);
    track->addWidget(Piece(this, QStringLiteral(":/images/jindu/sys_jindu_bg_right.png")), 0, 2);
    track->setColumnMinimumWidth(0, kCap);
    track->setColumnStretch(1, 1);
    track->setColumnMinimumWidth(2, kCap);

    m_fillRow = new QWidget(this);
    m_fillRow->setGeometry(0, 0, length + kExtraWidth, height);
    ThisWidgetCommon::SetBackgroundPixmap(m_fillRow, QString(), 0, false);
    m_fillGrid = BareGrid(m_fillRow);
    m_fillLeft = Piece(m_fillRow, QStringLiteral(":/images/jindu/sys_jindu_fbg_left.png"));
    m_fillMiddle = Piece(m_fillRow, QStringLiteral(":/images/jindu/sys_jindu_fbg_mid.png"));
    m_fillRight = Piece(m_fillRow, QStringLiteral(":/images/jindu/sys_jindu_fbg_right.png"));
    m_fillGrid->addWidget(m_fillLeft, 0, 0);
    m_fillGrid->addWidget(m_fillMiddle, 0, 1);
    m_fillGrid->addWidget(m_fillRight, 0, 2);
    m_fillGrid->addWidget(new QWidget(m_fillRow), 0, 3);
    m_fillGrid->setColumnMinimumWidth(0, kCap);
    m_fillGrid->setColumnMinimumWidth(1, length - 6);
    m_fillGrid->setColumnMinimumWidth(2, kCap);
    m_fillGrid->setColumnStretch(3, 1);
}

int PK_Schedule::FillMiddleWidth() const
{
    return m_fillGrid->columnMinimumWidth(1);
}

void PK_Schedule::SetValue(int percent)
{
    const int fill = percent * m_length / 100;
    if (fill <= 0) {
        m_fillLeft->hide();
        m_fillMiddle->hide();
        m_fillRight->hide();
        return;
    }
    int middle = m_length - 6;
    if (fill < m_length) {
        // Each piece is shown or hidden by the value alone, so a bar that
        // was at 0 % shows its pieces again as it fills.
        m_fillLeft->show();
        m_fillMiddle->setVisible(fill > 6);
        m_fillRight->setVisible(fill >= 4);
        middle = fill > 6 ? fill - 6 : 0;
    } else {
        m_fillLeft->show();
        m_fillMiddle->show();
        m_fillRight->show();
    }
    m_fillGrid->setColumnMinimumWidth(1, middle);
}

void PK_Schedule::SetLength(int length)
{
    m_length = length;
    setFixedWidth(length);
}

void PK_Schedule::SetLengthWithFill(int length)
{
    m_length = length;
    setFixedWidth(length + kExtraWidth);
    m_fillGrid->setColumnMinimumWidth(1, length - 6);
    m_fillRow->setGeometry(0, 0, length + kExtraWidth, m_height);
}
