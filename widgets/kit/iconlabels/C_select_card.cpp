#include "widgets/kit/iconlabels/C_select_card.h"

#include "widgets/kit/iconlabels/PaletteBackground.h"

#include <QGridLayout>
#include <QLabel>

namespace {
const char *const kRest = ":/images/select_from_card_bg.png";
const char *const kOn = ":/images/select_from_card_on_bg.png";
const char *const kSelected = ":/images/select_from_card_selectbg.png";
} // namespace

C_select_card::C_select_card(int id) : QWidget(nullptr), m_id(id)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(80, 34);
    setAutoFillBackground(true);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(QString::fromUtf8("选项A"));
    m_grid->addWidget(m_text, 0, 0, Qt::AlignCenter);
}

void C_select_card::setText(const QString &text)
{
    m_text->setText(text);
}

void C_select_card::select()
{
    m_selected = true;
    SetPaletteBackground(this, kSelected);
}

void C_select_card::unselect()
{
    m_selected = false;
    SetPaletteBackground(this, kRest);
}

void C_select_card::mousePressEvent(QMouseEvent *)
{
    if (!m_selected)
        emit clicked(m_id);
}

void C_select_card::mouseReleaseEvent(QMouseEvent *) {}

void C_select_card::enterEvent(QEvent *)
{
    if (!m_selected)
        SetPaletteBackground(this, kOn);
}

void C_select_card::leaveEvent(QEvent *)
{
    if (!m_selected)
        SetPaletteBackground(this, kRest);
}

#include "moc_C_select_card.cpp"
