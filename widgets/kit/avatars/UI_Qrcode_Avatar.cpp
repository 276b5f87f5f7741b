#include "widgets/kit/avatars/UI_Qrcode_Avatar.h"

#include "app/UserConfig.h"

UI_Qrcode_Avatar::UI_Qrcode_Avatar(int width, int height, QWidget *parent)
    : UI_UserAvatar(width, height, parent, QString(), QString())
{
}

QString UI_Qrcode_Avatar::PictureFolder() const
{
    return UserConfig().headImageDir;
}

void UI_Qrcode_Avatar::Slot_clicked_head_pic() {}

#include "moc_UI_Qrcode_Avatar.cpp"
