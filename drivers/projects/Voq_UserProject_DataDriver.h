#pragma once

#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"

#include <QObject>
#include <QString>

// The user's collaborative projects on the REST host. Only the entry that the
// task queue runs for code 900 exists yet, and it is a stub: the project
// upload from the SketchUp plug-in's folder comes with the project driver.
class Voq_UserProject_DataDriver : public QObject, public DataDriver, public MMSCMibSingleton<Voq_UserProject_DataDriver>
{
    Q_OBJECT

public:
    Voq_UserProject_DataDriver();

    // Stub: logs that the upload is not available and returns false.
    bool CreateMyProjectFromSkPlugin(const QString &mainSkpPath);
};
