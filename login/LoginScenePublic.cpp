#include "login/LoginScenePublic.h"

#include "app/helpers/ThisWidgetCommon.h"

LoginScenePublic::LoginScenePublic(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
}
