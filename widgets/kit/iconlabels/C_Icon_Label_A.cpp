#include "widgets/kit/iconlabels/C_Icon_Label_A.h"

#include "widgets/kit/iconlabels/PaletteBackground.h"

#include <QGridLayout>
#include <QLabel>

namespace {
const char *const kOut = ":/images/button_A_out.png";
const char *const kOn = ":/images/button_A_on.png";
const char *const kSelected = ":/images/button_A_select.png";
} // namespace

C_Icon_Label_A::C_Icon_Label_A(const QString &text, int id) : QWidget(nullptr), m_id(id), m_picture(23, 23)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 40);
    m_grid->setColumnStretch(1, 1);

    m_icon = new QLabel(this);
    m_icon->setFixedSize(23, 23);
    setIcon(QStringLiteral(":/images/sys_lan_group.png"));
    m_grid->addWidget(m_icon, 0, 0, Qt::AlignCenter);

    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    m_grid->addWidget(m_text, 0, 1, Qt::AlignLeft);

    setFixedHeight(25);
    setCursor(Qt::PointingHandCursor);
    SetPaletteBackground(this, kOut);
}

void C_Icon_Label_A::setText(const QString &text)
{
    m_text->setTextFormat(Qt::RichText);
    m_text->setText("<font color='#11437d' style=' font-weight:600; font-size:14px; '>" + text.toHtmlEscaped() +
                    "</font>");
}

void C_Icon_Label_A::setIcon(const QString &path)
{
    m_picture = QPixmap();
    m_picture.load(path);
    m_icon->setPixmap(m_picture);
}

void C_Icon_Label_A::select()
{
    m_selected = true;
    SetPaletteBackground(this, kSelected);
}

void C_Icon_Label_A::unselect()
{
    m_selected = false;
    SetPaletteBackground(this, kOut);
}

void C_Icon_Label_A::mousePressEvent(QMouseEvent *)
{
    if (!m_selected)
        emit clicked(m_id);
}

void C_Icon_Label_A::mouseReleaseEvent(QMouseEvent *) {}

void C_Icon_Label_A::enterEvent(QEvent *)
{
    if (!m_selected)
        SetPaletteBackground(this, kOn);
}

void C_Icon_Label_A::leaveEvent(QEvent *)
{
    if (!m_selected)
        SetPaletteBackground(this, kOut);
}

#include "moc_C_Icon_Label_A.cpp"
