#include "widgets/kit/iconlabels/C_Icon_Label_B.h"

#include "widgets/kit/iconlabels/PaletteBackground.h"

#include <QGridLayout>
#include <QLabel>

C_Icon_Label_B::C_Icon_Label_B(const QString &text, int id) : QWidget(nullptr), m_id(id), m_picture(23, 23)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 23);
    m_grid->setColumnStretch(1, 1);

    m_icon = new QLabel(this);
    m_icon->setFixedSize(23, 23);
    setIcon(QStringLiteral(":/images/sys_lan_group_point.png"));
    m_grid->addWidget(m_icon, 0, 0, Qt::AlignCenter);

    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    m_grid->addWidget(m_text, 0, 1, Qt::AlignLeft);

    setFixedHeight(25);
    setCursor(Qt::PointingHandCursor);
    SetPaletteBackground(this, QStringLiteral(":/images/middle_centre_bg.png"));
}

void C_Icon_Label_B::setText(const QString &text)
{
    m_text->setText(text);
}

void C_Icon_Label_B::setIcon(const QString &path)
{
    m_picture = QPixmap();
    m_picture.load(path);
    m_icon->setPixmap(m_picture);
}

void C_Icon_Label_B::select()
{
    m_selected = true;
    SetPaletteBackground(this, QStringLiteral(":/images/button_A_select.png"));
}

void C_Icon_Label_B::unselect()
{
    m_selected = false;
    SetPaletteBackground(this, QStringLiteral(":/images/button_A_out.png"));
}

void C_Icon_Label_B::mousePressEvent(QMouseEvent *)
{
    emit clicked(m_id);
}

void C_Icon_Label_B::mouseReleaseEvent(QMouseEvent *) {}

void C_Icon_Label_B::enterEvent(QEvent *) {}

void C_Icon_Label_B::leaveEvent(QEvent *) {}

#include "moc_C_Icon_Label_B.cpp"
