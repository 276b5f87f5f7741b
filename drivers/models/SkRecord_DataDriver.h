#pragma once

#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"

#include <QString>

// Tells the platform that the user downloaded a catalogue model or texture,
// so the server can count downloads. Task code 302 runs the texture record.
class SkRecord_DataDriver : public DataDriver, public MMSCMibSingleton<SkRecord_DataDriver>
{
public:
    SkRecord_DataDriver();

    // POST "model=<id>&flag=<flag>" ("maps=..." for a texture) to the record
    // path; true when the reply's "status" is 1 or 201.
    bool ApiRecordDownload(const QString &id, const QString &flag, bool isModel);
    bool RecordModelDownload(const QString &id, const QString &flag) { return ApiRecordDownload(id, flag, true); }
    bool RecordMapsDownload(const QString &id, const QString &flag) { return ApiRecordDownload(id, flag, false); }
};
