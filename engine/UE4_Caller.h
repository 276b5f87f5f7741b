#pragma once

#include "app/MMSCMibSingleton.h"

#include <QObject>

// The scene-player bridge: starts the player, installs scene packages and
// talks to it over loopback UDP. Only its creation at start-up (by the task
// queue's Init) and ending the player are here yet; the bridge itself comes
// with the player's own work.
class UE4_Caller : public QObject, public MMSCMibSingleton<UE4_Caller>
{
    Q_OBJECT

public:
    UE4_Caller();

    // Ends every running process of this user whose name contains the scene
    // player's process name (never this program). The number ended.
    int KillUE4Client();
};
