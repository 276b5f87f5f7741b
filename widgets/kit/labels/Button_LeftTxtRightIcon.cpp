/*
 * Provides a clickable text with an icon that changes on hover. The constructor builds nothing,
 * because the subclass first has to fill in the sizes, picture and styles that BuildParts() reads.
 */
#include "widgets/kit/labels/Button_LeftTxtRightIcon.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>

Button_LeftTxtRightIcon::Button_LeftTxtRightIcon(QWidget *parent) : Clickable_QLabel(parent) {}

void Button_LeftTxtRightIcon::BuildParts()
{
    // A second call does nothing, so later changes to the sizes or the picture have no effect.
    if (m_grid)
        return;
    setFixedSize(m_width, m_height);
    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignVCenter);
    m_text->setStyleSheet(m_leaveTextStyle);
    m_icon = new My_button_Style_B(2, this);
    m_icon->setImage(m_iconPicture);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Column 0 stays empty, 1 holds the text and takes the extra width, 2 is the gap and 3 holds
    // the icon.
    for (int col : {0, 2, 3})
        m_grid->setColumnStretch(col, 0);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(2, m_iconSpacing);
    m_grid->addWidget(m_text, 0, 1);
    m_grid->addWidget(m_icon, 0, 3);
}

void Button_LeftTxtRightIcon::enterEvent(QEvent *)
{
    // Without BuildParts() the text and icon are still null.
    if (!m_grid)
        return;
    m_text->setStyleSheet(m_enterTextStyle);
    m_icon->setState(2);
}

void Button_LeftTxtRightIcon::leaveEvent(QEvent *)
{
    if (!m_grid)
        return;
    m_text->setStyleSheet(m_leaveTextStyle);
    m_icon->setState(1);
}

#include "moc_Button_LeftTxtRightIcon.cpp"
