#include "widgets/kit/tables/PK_tableBar.h"

#include "app/helpers/ThisWidgetCommon.h"

namespace {

const char kBand[] = "background-color: rgb(219, 219, 219);margin:0;border:0;padding:0;";
const char kBandHover[] = "background-color: rgb(219, 225, 219);margin:0;border:0;padding:0;";

} // namespace

PK_tableBar::PK_tableBar(int kind) : QLabel(nullptr), m_kind(kind)
{
    switch (kind) {
    case 0: setStyleSheet(kBand); break;
    case 1: ThisWidgetCommon::SetBackgroundPixmap(this, ":/images/new_share_left_A_top.png", 0, false); break;
    case 2:
    case 3: ThisWidgetCommon::SetBackgroundPixmap(this, ":/images/new_share_left_B_top.png", 0, false); break;
    default: break;
    }
}

void PK_tableBar::enterEvent(QEvent *)
{
    if (m_kind == 0)
        setStyleSheet(kBandHover);
}

void PK_tableBar::leaveEvent(QEvent *)
{
    if (m_kind == 0)
        setStyleSheet(kBand);
}

void PK_tableBar::mousePressEvent(QMouseEvent *)
{
}

void PK_tableBar::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}

#include "moc_PK_tableBar.cpp"
