#pragma once

class DownloadTransfer;
class QNetworkAccessManager;
class QThread;

// The one thread every download's network side (DownloadTransfer) runs on,
// started at the first download and shared by all of them: a page of card
// pictures starts no thread, and the connections kept alive on it
// (BoundedConnectionPool is one per thread) serve every download to the same
// server. The transfers there share one access manager.
//
// The thread runs until the program's end (the application object's end):
// then every transfer on it ends as the program ends
// (DownloadTransfer::EndWithProgram): a download that arrived whole finishes
// its save, one kept partial writes out what arrived and keeps it for a
// resume, the others drop their temporary files. The thread ends once they
// are done; the application's thread waits for that, and for the pool jobs
// (OffThreadJob), at most kProgramEndWaitMs together, and logs what it waited
// for.
class DownloadThread
{
public:
    static constexpr int kProgramEndWaitMs = 5000;

    // The thread, started at the first call; null when it cannot be started
    // (asked again at the next call) and once the program's end has begun.
    static QThread *Get();
    // Moves a transfer onto the thread and keeps it for the program's end.
    // The thread must have been got.
    static void Adopt(DownloadTransfer *transfer);
    // The transfer's destructor: it is no longer kept.
    static void Forget(DownloadTransfer *transfer);
    // The access manager of the calling thread, made at the first call and
    // shared by every transfer there; it goes with the thread (with the
    // application object on the application's thread).
    static QNetworkAccessManager *AccessManager();

private:
    // The application object's end (a post routine).
    static void EndWithProgram();
};
