#include "app/SettingsWriteQueue.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisSystemCommon.h"

#include <QFile>
#include <QMap>
#include <QSettings>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using Values = QMap<QString, QString>;

// A settings file QSettings cannot read would lose what it could not read at
// the next write: the unreadable file is kept aside as "<name>.bad", said so in
// the log, and the settings start anew. Null when it cannot be moved aside:
// the file is then neither read nor written.
std::unique_ptr<QSettings> OpenIni(const QString &path)
{
    auto ini = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (ini->status() != QSettings::FormatError)
        return ini;
    ini.reset();
    const QString aside = path + ".bad";
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    const QString line = moved
                             ? QStringLiteral("AppPaths: %1 is not a readable settings file; kept as %2, started anew")
                                   .arg(path, aside)
                             : QStringLiteral("AppPaths: %1 is not a readable settings file; left unused").arg(path);
    // Before start-up sets the data folder the log has no place yet.
    if (UserDataDir.isEmpty())
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    else
        LogWarn(line);
    if (!moved)
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

Values ValuesOf(const QSettings &ini)
{
    Values values;
    for (const QString &key : ini.allKeys())
        values.insert(key, ini.value(key).toString());
    return values;
}

struct Batch
{
    QString file;
    Values values;
};

// Writes one file's batch on the queue's thread. The file's values afterwards,
// or false when it could be neither read nor written.
bool WriteFile(const Batch &batch, Values &after)
{
    std::unique_ptr<QSettings> ini = OpenIni(batch.file);
    if (!ini)
        return false;
    for (auto it = batch.values.constBegin(); it != batch.values.constEnd(); ++it)
        ini->setValue(it.key(), it.value());
    ini->sync();
    // QSettings writes through a temporary file and renames it, which would
    // give the file the default mode.
    MakePrivateFile(batch.file);
    after = ValuesOf(*ini);
    return true;
}

} // namespace

struct SettingsWriteQueue::Shared
{
    struct Pending
    {
        QString value;
        unsigned long long order = 0;  // when it was set; a later Set of the key replaces it
    };
    struct FileState
    {
        QMap<QString, QString> values;   // as the file had them after the last write
        QMap<QString, Pending> pending;  // set and not written yet
    };

    mutable std::mutex mutex;
    std::condition_variable wake;    // a value was set, or the queue ends
    std::condition_variable landed;  // a batch was written
    QMap<QString, FileState> files;  // the files open
    unsigned long long setCount = 0;      // values set so far
    unsigned long long takenCount = 0;    // of those, taken by the thread
    unsigned long long writtenCount = 0;  // of those, written (or failed)
    bool ending = false;
};

SettingsWriteQueue::SettingsWriteQueue() : d(std::make_shared<Shared>())
{
    m_thread = std::thread([shared = d] { Run(shared); });
}

SettingsWriteQueue::~SettingsWriteQueue()
{
    const int waitMs = m_endWaited ? 0 : kEndWaitMs;
    const bool finished = Finish(waitMs);
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        d->ending = true;
    }
    d->wake.notify_all();
    if (finished) {
        m_thread.join();
        return;
    }
    LogWarn(QStringLiteral("AppPaths: settings writes still queued after %1 ms, left to their thread").arg(waitMs));
    m_thread.detach();
}

bool SettingsWriteQueue::Open(const QString &file)
{
    std::unique_ptr<QSettings> ini = OpenIni(file);
    if (!ini)
        return false;
    Shared::FileState state;
    state.values = ValuesOf(*ini);
    // No QSettings of the file stays on this thread: Qt shares one per file
    // in a process, and its lock would make a reader here wait for the write.
    ini.reset();
    const std::lock_guard<std::mutex> lock(d->mutex);
    d->files.insert(file, state);
    return true;
}

bool SettingsWriteQueue::Value(const QString &file, const QString &key, QString &value) const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    const auto found = d->files.constFind(file);
    if (found == d->files.constEnd())
        return false;
    const auto pending = found->pending.constFind(key);
    value = pending != found->pending.constEnd() ? pending->value : found->values.value(key);
    return true;
}

void SettingsWriteQueue::Set(const QString &file, const QString &key, const QString &value)
{
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        const auto found = d->files.find(file);
        if (found == d->files.end())
            return;
        found->pending.insert(key, Shared::Pending{value, ++d->setCount});
    }
    d->wake.notify_all();
}

bool SettingsWriteQueue::Finish(int boundMs)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    const unsigned long long target = d->setCount;
    return d->landed.wait_for(lock, std::chrono::milliseconds(qMax(0, boundMs)),
                              [&] { return d->writtenCount >= target; });
}

void SettingsWriteQueue::Run(const std::shared_ptr<Shared> &d)
{
    for (;;) {
        std::vector<Batch> batches;
        unsigned long long upTo = 0;
        {
            std::unique_lock<std::mutex> lock(d->mutex);
            d->wake.wait(lock, [&] { return d->ending || d->setCount > d->takenCount; });
            if (d->setCount == d->takenCount)
                return;  // ending, and everything set is written
            upTo = d->setCount;
            // Every value set since the last batch, the last of each key.
            for (auto file = d->files.constBegin(); file != d->files.constEnd(); ++file) {
                Batch batch{file.key(), {}};
                for (auto it = file->pending.constBegin(); it != file->pending.constEnd(); ++it) {
                    if (it->order > d->takenCount)
                        batch.values.insert(it.key(), it->value);
                }
                if (!batch.values.isEmpty())
                    batches.push_back(std::move(batch));
            }
            d->takenCount = upTo;
        }
        for (const Batch &batch : batches) {
            Values after;
            bool written = false;
            ThisSystemCommon::RunCaught("SettingsWriteQueue", [&] { written = WriteFile(batch, after); });
            const std::lock_guard<std::mutex> lock(d->mutex);
            Shared::FileState &state = d->files[batch.file];
            if (written) {
                state.values = after;
            } else {
                // Not written: memory keeps what was set, as the file would have.
                for (auto it = batch.values.constBegin(); it != batch.values.constEnd(); ++it)
                    state.values.insert(it.key(), it.value());
            }
            // What was set after this batch was taken stays pending.
            for (auto it = state.pending.begin(); it != state.pending.end();) {
                if (it->order <= upTo)
                    it = state.pending.erase(it);
                else
                    ++it;
            }
        }
        {
            const std::lock_guard<std::mutex> lock(d->mutex);
            d->writtenCount = upTo;
        }
        d->landed.notify_all();
    }
}
