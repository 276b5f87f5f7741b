#include "widgets/kit/iconlabels/C_Icon_Button.h"

#include "widgets/kit/iconlabels/PaletteBackground.h"

#include <QGridLayout>
#include <QLabel>

C_Icon_Button::C_Icon_Button(const QString &text) : QPushButton(nullptr), m_picture(18, 18)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 25);
    m_grid->setColumnStretch(1, 1);

    m_icon = new QLabel(this);
    m_icon->setFixedSize(18, 18);
    setIcon(QStringLiteral(":/images/sys_memu_a.png"));
    m_grid->addWidget(m_icon, 0, 0, Qt::AlignCenter);

    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    m_grid->addWidget(m_text, 0, 1, Qt::AlignLeft);

    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
}

void C_Icon_Button::setText(const QString &text)
{
    m_text->setText(text);
}

void C_Icon_Button::setIcon(const QString &path)
{
    m_picture = QPixmap();
    m_picture.load(path);
    m_icon->setPixmap(m_picture);
}

void C_Icon_Button::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}

void C_Icon_Button::mouseReleaseEvent(QMouseEvent *) {}

void C_Icon_Button::enterEvent(QEvent *)
{
    SetPaletteColour(this, QColor(219, 219, 219));
}

void C_Icon_Button::leaveEvent(QEvent *)
{
    SetPaletteColour(this, QColor(237, 237, 237));
}

#include "moc_C_Icon_Button.cpp"
