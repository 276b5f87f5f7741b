#include "widgets/kit/avatars/UI_Qrcode_Avatar.h"

UI_Qrcode_Avatar::UI_Qrcode_Avatar(int width, int height, QWidget *parent)
    : UI_UserAvatar(width, height, parent, QString(), QString())
{
}

void UI_Qrcode_Avatar::Slot_clicked_head_pic() {}

#include "moc_UI_Qrcode_Avatar.cpp"
