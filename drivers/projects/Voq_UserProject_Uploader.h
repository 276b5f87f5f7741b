#pragma once

#include "data/net/MyHttpUploader.h"

#include <QString>

class QUrl;

// The upload object of one project file (a SketchUp version, a component of a
// folder upload, a model of the collections driver's queue), tied to its
// transfer-history record so that the record shows the upload's progress and
// end. Made for one upload and bound before it starts.
class Voq_UserProject_Uploader : public MyHttpUploader
{
    Q_OBJECT
public:
    Voq_UserProject_Uploader() = default;

    // A single-file upload record: with recordId 0 a new record (title, local
    // path) is made first. The uploader's signals then carry the record id.
    // Returns the record id it is bound to.
    int ConnectTransferSignals(const QString &title, const QString &localPath, int recordId);
    // One file (taskId) of a folder upload record.
    void ConnectFolderTransferSignals(int taskId);

    // Sends the multipart form (POST) and waits in a local event loop, where
    // other GUI events go on, until the upload has ended; the answer is then
    // in GetReplyData. False when the upload base refused to send (a bad
    // address, a missing or empty file): nothing was sent and no end follows.
    bool UploadMultipartAndWait(const QUrl &url, const StringMap &fields, const StringMap &files,
                                const QString &token);
};
