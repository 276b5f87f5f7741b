#pragma once

#include "app/MMSCMibSingleton.h"

#include <QObject>
#include <QString>

// The bridge to the sibling scene-conversion tool Frandle: its registry
// values, its installation and start, and its scene player. Only what the VR
// data driver reads is here yet: the address of the tool's server.
class VRFrandle_Caller : public QObject, public MMSCMibSingleton<VRFrandle_Caller>
{
    Q_OBJECT

public:
    // The tool's machine-wide registry key and the value naming its server.
    static const char *const kMachineKey;
    static const char *const kServerAddressValue;

    VRFrandle_Caller();

    // "ServerAddress" of the tool's key when the key holds it (the tool's
    // set-up writes it), else the built-in default of the tool's server
    // (HOST_FRANDLE_DEFAULT). Read again on every call.
    QString GetServerAddress() const;
};
