#pragma once

#include "data/transfers/loops/UtilityLoopDownloader.h"

// A UtilityLoopDownloader (server paths kept, one worker, 130 s) that, with
// the one-time flag, stops and releases itself once every queued URL has been
// saved or has failed.
class UtilityOneTimeLoopDownloader : public UtilityLoopDownloader
{
    Q_OBJECT
public:
    UtilityOneTimeLoopDownloader(const QString &tmpFolder, const QString &finalFolder, bool oneTime);

    // Releases the object (deferred) when no URL is pending and no worker is busy.
    virtual void CheckFinished();

protected:
    void OnDownloadFailed(int id) override;
    void OnFileSaved(QString finalPath) override;

    bool m_oneTime = false;

private:
    bool m_released = false;
};
