#include "widgets/kit/buttons/My_button_Style_A.h"

My_button_Style_A::My_button_Style_A(int frameCount, QWidget *parent) : My_button(frameCount, parent)
{
    SetOwnerFramed();
    connect(this, &My_button::clicked, this, &My_button_Style_A::slot_clicked);
}

My_button_Style_A::My_button_Style_A(const QString &picture, int frameCount, QWidget *parent)
    : My_button(frameCount, parent)
{
    SetOwnerFramed();
    if (!picture.isEmpty())
        setImage(picture);
}

void My_button_Style_A::setStateOnce(int n)
{
    if (n == m_lastFrame)
        return;
    setState(n);
    m_lastFrame = n;
}

void My_button_Style_A::slot_clicked()
{
    if (m_lastFrame <= 1)
        return;
    setStateOnce(m_lastFrame == 3 ? 2 : 3);
}

#include "moc_My_button_Style_A.cpp"
