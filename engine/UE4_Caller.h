#pragma once

#include "app/MMSCMibSingleton.h"

#include <QObject>

// The scene-player bridge: starts the player, installs scene packages and
// talks to it over loopback UDP. Only its creation at start-up (by the task
// queue's Init) is here yet; the bridge itself comes with the player issue.
class UE4_Caller : public QObject, public MMSCMibSingleton<UE4_Caller>
{
    Q_OBJECT

public:
    UE4_Caller();
};
