#include "widgets/kit/buttons/MyButtonStyleHint.h"

#include "app/helpers/ThisWidgetCommon.h"

MyButtonStyleHint::MyButtonStyleHint(int frameCount, QWidget *parent, const QString &hintPicture, int w, int h,
                                     int x, int y)
    : My_button(frameCount, parent), m_hint(new QWidget(this))
{
    m_hint->setGeometry(x, y, w, h);
    ThisWidgetCommon::SetBackgroundPixmap(m_hint, hintPicture, 0, false);
}

void MyButtonStyleHint::setHintHidden(bool hidden)
{
    m_hint->setVisible(!hidden);
}

#include "moc_MyButtonStyleHint.cpp"
