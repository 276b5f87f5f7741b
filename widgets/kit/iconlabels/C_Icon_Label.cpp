#include "widgets/kit/iconlabels/C_Icon_Label.h"

#include "widgets/kit/iconlabels/PaletteBackground.h"

#include <QGridLayout>
#include <QLabel>

C_Icon_Label::C_Icon_Label(const QString &text) : QWidget(nullptr), m_picture(18, 18)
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

    setFixedHeight(20);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
}

void C_Icon_Label::setText(const QString &text)
{
    m_text->setText(text);
}

void C_Icon_Label::setIcon(const QString &path)
{
    m_picture = QPixmap();
    m_picture.load(path);
    m_icon->setPixmap(m_picture);
}

void C_Icon_Label::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}

void C_Icon_Label::mouseReleaseEvent(QMouseEvent *) {}

void C_Icon_Label::enterEvent(QEvent *)
{
    SetPaletteColour(this, QColor(219, 219, 219));
}

void C_Icon_Label::leaveEvent(QEvent *)
{
    SetPaletteColour(this, QColor(237, 237, 237));
}

#include "moc_C_Icon_Label.cpp"
