/*
 * Turns the mouse events of one tab into signals and shows the background for the state its owner
 * sets; a click does not change the state. The picture and index setters only store their values,
 * which setState reads, so they belong before it.
 */
#include "widgets/kit/tables/C_TBar.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QLabel>

C_TBar::C_TBar(int tag) : QWidget(nullptr), m_tag(tag)
{
    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);
    m_text = new QLabel(QString::fromUtf8("标签页面"));
    m_text->setTextFormat(Qt::PlainText);
    m_layout->addWidget(m_text, 0, 0, Qt::AlignCenter);
    setState(0);
    setClickable(true);
}

void C_TBar::setText(const QString &text)
{
    m_text->setText(text);
}

void C_TBar::setSelectedImage(const QString &path)
{
    m_selectedPicture = path;
}

void C_TBar::setNormalImage(const QString &path)
{
    m_normalPicture = path;
}

void C_TBar::setState(int state)
{
    m_state = state;
    if (state == 0)
        ThisWidgetCommon::SetBackgroundPixmap(this, m_normalPicture, 0, false);
    else if (state == 2)
        ThisWidgetCommon::SetBackgroundPixmap(this, m_index == 0 ? m_firstPicture : m_selectedPicture, 0, false);
}

void C_TBar::setIndex(int index)
{
    m_index = index;
}

void C_TBar::setClickable(bool on)
{
    m_clickable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void C_TBar::enterEvent(QEvent *)
{
    if (m_clickable)
        emit mouseIn();
}

void C_TBar::leaveEvent(QEvent *)
{
    if (!m_clickable)
        return;
    // Leaving forgets the press, so a release counts as a click only if no leave event came after
    // the press.
    m_pressed = false;
    emit mouseOut();
}

void C_TBar::mousePressEvent(QMouseEvent *)
{
    if (!m_clickable)
        return;
    m_pressed = true;
    emit dowm_clicked();
}

void C_TBar::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_clickable || !m_pressed)
        return;
    // Dclicked reads the index after direct receivers of clicked() have run, so it carries an
    // index they changed.
    emit clicked();
    emit Dclicked(m_index);
    m_pressed = false;
}

#include "moc_C_TBar.cpp"
