#pragma once

#include "app/ProgramEndBudget.h"
#include "data/transfers/base/TransferLane.h"

class DownloadTarget;
class DownloadTransfer;
class QNetworkAccessManager;
class QThread;

// The threads every download's network side (DownloadTransfer) runs on, one
// a lane (TransferLane), each started at the first download of its lane and
// shared by all of them: a page of card pictures starts no thread, and the
// connections kept alive on a thread (BoundedConnectionPool is one per
// thread) serve every download of its lane to the same server. The transfers
// of a thread share one access manager. A download the user asked for runs
// on the user's thread, so what the background's downloads do on theirs (a
// picture's file opened, saved and renamed on a slow disk, one after the
// other) never holds its bytes or its end.
//
// The threads run until the program's end (the application object's end):
// then every transfer on them ends as the program ends
// (DownloadTransfer::EndWithProgram): a download that arrived whole finishes
// its save, one kept partial writes out what arrived (what waits in the
// reply's buffer too) and keeps it for a resume, the others drop their
// temporary files. A thread ends once its own are done. The application's
// thread waits for that, and for the pool jobs that save (OffThreadJob), at
// most ProgramEndWaitMs together (the downloads' share of the program's end,
// never past its whole budget: ProgramEndBudget), less the last part of it
// (KeepShareMs); a save still running then (a sync on a slow or USB disk
// takes as long as it takes) is not waited for: its bytes are put under the
// name its commit would give them at once, unsynced
// (DownloadTarget::KeepAtProgramEnd), by a thread of the end's own within
// that last part (the application's thread makes no file call of it), so
// nothing that arrived goes with the process, and the log names each. What it waited for is logged. The job
// pool's own end (OffThreadJob, a post routine of its own, before or after
// this one) waits up to its own bound for every job; what a save holds does
// not depend on that wait.
class DownloadThread
{
public:
    static constexpr int kProgramEndWaitMs = ProgramEndBudget::kDownloadsMs;
    // The most of the end's wait kept for the saves not done to be kept.
    static constexpr int kKeepAtEndMs = 1000;
    // The part of a wait of boundMs left for that: a fifth, at most kKeepAtEndMs.
    static int KeepShareMs(int boundMs);
    // How long the program's end waits for the downloads' saves
    // (kProgramEndWaitMs unless set; tests make it short). Any thread.
    static int ProgramEndWaitMs();
    static void SetProgramEndWaitMs(int milliseconds);

    // The lane's thread, started at the first call; null when it cannot be
    // started (asked again at the next call) and once the program's end has
    // begun.
    static QThread *Get(TransferLane lane = TransferLane::Background);
    // Moves a transfer onto the lane's thread and keeps it for the program's
    // end. The thread must have been got.
    static void Adopt(DownloadTransfer *transfer, TransferLane lane = TransferLane::Background);
    // The transfer's destructor: it is no longer kept.
    static void Forget(DownloadTransfer *transfer);
    // A finished download's commit (a sync, a rename) begins and ends on a
    // pool thread: the program's end that cannot wait for it asks the target
    // to keep what arrived (DownloadTarget::KeepAtProgramEnd). SaveEnded
    // comes before the target is deleted. Any thread.
    static void SaveBegins(DownloadTarget *target);
    static void SaveEnded(DownloadTarget *target);
    // The access manager of the calling thread, made at the first call and
    // shared by every transfer there; it goes with the thread (with the
    // application object on the application's thread).
    static QNetworkAccessManager *AccessManager();

private:
    // The application object's end (a post routine).
    static void EndWithProgram();
    // The saves still under way at the end's bound keep their bytes; each is logged.
    static int KeepUnfinishedSaves();
};
