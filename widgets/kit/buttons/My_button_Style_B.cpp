#include "widgets/kit/buttons/My_button_Style_B.h"

My_button_Style_B::My_button_Style_B(int frameCount, QWidget *parent) : My_button(frameCount, parent)
{
    SetOwnerFramed();
}

#include "moc_My_button_Style_B.cpp"
