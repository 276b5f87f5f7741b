#pragma once

#include "widgets/kit/avatars/UI_UserAvatar.h"

// The account page's avatar: a "修改" veil over the picture while the mouse is
// over it (a click opens the avatar chooser).
class UI_Updateable_Avatar : public UI_UserAvatar
{
    Q_OBJECT

public:
    UI_Updateable_Avatar(int width, int height, QWidget *parent, const QString &mask, const QString &defaultPicture);

    QLabel *modifyLabel() const { return m_modify; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_modify = nullptr;
};
