#pragma once

#include "data/transfers/loops/ModelPicLoopDownloader.h"

// The general picture downloader of the pages and widgets: caller-chosen
// folders, the final file at the URL's server-relative path (keepServerPath)
// or under its bare file name. Starts itself.
class UtilityLoopDownloader : public ModelPicLoopDownloader
{
    Q_OBJECT
public:
    UtilityLoopDownloader(const QString &tmpFolder, const QString &finalFolder, bool keepServerPath,
                          int workerCount = 1, int timeoutSeconds = 130);

protected:
    QString GetFinalPath(QString url) override;

    bool m_keepServerPath = true;
};
