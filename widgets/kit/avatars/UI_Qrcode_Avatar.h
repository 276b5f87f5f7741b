#pragma once

#include "widgets/kit/avatars/UI_UserAvatar.h"

// The avatar variant of the older album pages (an album's QR code): no mask,
// no default picture. Its pictures are an album's, nobody's own: they are
// kept in the avatar folder itself, signed in or not. Its own click slot does
// nothing; the base's connection still reports clicks.
class UI_Qrcode_Avatar : public UI_UserAvatar
{
    Q_OBJECT

public:
    UI_Qrcode_Avatar(int width, int height, QWidget *parent);

    QString PictureFolder() const override;

public slots:
    void Slot_clicked_head_pic();
};
