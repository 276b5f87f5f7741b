#include "data/transfers/pictures/PicAdministrator.h"

#include "app/OffThreadJob.h"
#include "app/UserConfig.h"
#include "data/transfers/paths/ModelDownloadFolder.h"
#include "data/transfers/pictures/OrderedJobs.h"

#include <QDir>
#include <QTimerEvent>

#include <utility>

namespace {

QString WithSlash(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// One worker for every janitor of the process: two never save the same
// record at once. Never deleted: a job may still run as the statics go.
OrderedJobs &Worker()
{
    static auto *worker = new OrderedJobs("PicAdministrator");
    return *worker;
}

// Counts a job as done however it ends (a job that throws is caught by the
// worker, and the janitor must still settle).
struct JobEnd
{
    std::atomic<int> &jobs;
    ~JobEnd() { --jobs; }
};

} // namespace

PicAdministrator::PicAdministrator()
{
    SetPictureFolder(UserConfig().imagesDir);
}

PicAdministrator::~PicAdministrator()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
}

void PicAdministrator::SetPictureFolder(const QString &folder)
{
    m_pictureFolder = WithSlash(folder);
    RefreshDownloadFolder();
}

void PicAdministrator::RefreshDownloadFolder()
{
    // A model download folder below the picture folder is download content as
    // a whole. Read here: the settings are the GUI thread's.
    const QString download = WithSlash(ModelDownloadFolder::Current());
    m_record->SetFolders(m_pictureFolder, (download != m_pictureFolder && download.startsWith(m_pictureFolder))
                                              ? download
                                              : QString());
}

std::function<void()> PicAdministrator::Job(std::function<void()> job)
{
    ++*m_jobs;
    return [record = m_record, jobs = m_jobs, job = std::move(job)] {
        const JobEnd end{*jobs};
        job();
        // The last job asked so far saves what changed: a burst of saved
        // thumbnails makes one save, and a job asked later (the next
        // janitor's start) finds the record on disk as this one left it.
        if (jobs->load() == 1 && record->IsDirty())
            record->Save();
    };
}

void PicAdministrator::Post(std::function<void()> job)
{
    Worker().Post(Job(std::move(job)));
}

void PicAdministrator::Discard(const QString &path, QObject *context, std::function<void()> then)
{
    std::function<void()> job = Job([record = m_record, path] { record->DeleteOnePic(path); });
    OffThreadJob::RunThrough([](std::function<void()> work) { Worker().Post(std::move(work)); }, context,
                             [job] {
                                 job();
                                 return true;
                             },
                             [then = std::move(then)](bool) {
                                 if (then)
                                     then();
                             });
}

void PicAdministrator::Start()
{
    RefreshDownloadFolder();
    Post([record = m_record] {
        record->Load();
        record->LoadCurrentQueue(kKeep);
    });
    if (m_timerId == 0)
        m_timerId = startTimer(kTickMs);
}

void PicAdministrator::Slot_Thumb_Finishedloading(QString _local_path)
{
    // Only the thumbnail downloaders report here: what they saved is the
    // cache's, unless it lies where downloads keep their files.
    if (!m_record->IsOutsideDownloads(_local_path))
        return;
    Post([record = m_record, _local_path] { record->Saved(_local_path); });
}

void PicAdministrator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    CutQueue();
}

void PicAdministrator::CutQueue()
{
    RefreshDownloadFolder();  // the user may have chosen another one meanwhile
    // A cut with nothing to cut touches no disk.
    Post([record = m_record] { record->CutQueue(kKeep); });
}

#include "moc_PicAdministrator.cpp"
