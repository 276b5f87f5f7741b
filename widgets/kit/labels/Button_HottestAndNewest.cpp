/*
 * Sets the picture, styles and sizes of a sort entry, then calls BuildParts(), which reads them
 * and so must come last.
 */
#include "widgets/kit/labels/Button_HottestAndNewest.h"

Button_HottestAndNewest::Button_HottestAndNewest(QWidget *parent) : Button_LeftTxtRightIcon(parent)
{
    m_iconPicture = ":images/voqvr/main/v1/btn_order.png";
    m_enterTextStyle = "color:rgb(20,172,213);font:14px;";
    m_leaveTextStyle = "color:rgb(137,151,162);font:14px;";
    m_width = 46;
    m_height = 24;
    m_iconSpacing = 4;
    BuildParts();
}

#include "moc_Button_HottestAndNewest.cpp"
