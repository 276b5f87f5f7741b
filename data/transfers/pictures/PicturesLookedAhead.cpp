#include "data/transfers/pictures/PicturesLookedAhead.h"

#include "data/transfers/paths/TransferPaths.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Looked
{
    QMutex lock;
    QStringList missing;  // oldest first
    // Each fetch started counts a turn; the turn of each path's last fetch,
    // bounded as the verdicts are (the oldest go first).
    quint64 turn = 0;
    QHash<QString, quint64> fetchedAt;
    QStringList fetchedOrder;
};

// Never deleted: a list's load may still look as the program's statics go.
Looked &TheLooked()
{
    static auto *looked = new Looked();
    return *looked;
}

} // namespace

void PicturesLookedAhead::Look(const QString &folder, const QStringList &paths)
{
    Looked &looked = TheLooked();
    quint64 began = 0;
    {
        QMutexLocker guard(&looked.lock);
        began = looked.turn;
    }
    QStringList missing;
    for (const QString &path : paths) {
        if (path.isEmpty() || !TransferPaths::IsInside(folder, path) || !TransferPaths::StaysInsideOnDisk(folder, path))
            continue;
        if (!QFileInfo(path).exists())
            missing.append(path);
    }
    if (missing.isEmpty())
        return;
    QMutexLocker guard(&looked.lock);
    for (const QString &path : qAsConst(missing)) {
        // A fetch that started while this look went on makes the file: it
        // is not missing for the card that asks next.
        if (looked.fetchedAt.value(path, 0) > began)
            continue;
        looked.missing.removeAll(path);
        looked.missing.append(path);
    }
    while (looked.missing.size() > kMostKept)
        looked.missing.removeFirst();
}

bool PicturesLookedAhead::TakeMissing(const QString &path)
{
    if (path.isEmpty())
        return false;
    Looked &looked = TheLooked();
    QMutexLocker guard(&looked.lock);
    return looked.missing.removeAll(path) > 0;
}

void PicturesLookedAhead::Fetching(const QString &path)
{
    if (path.isEmpty())
        return;
    Looked &looked = TheLooked();
    QMutexLocker guard(&looked.lock);
    looked.missing.removeAll(path);
    looked.fetchedAt.insert(path, ++looked.turn);
    looked.fetchedOrder.removeAll(path);
    looked.fetchedOrder.append(path);
    while (looked.fetchedOrder.size() > kMostKept)
        looked.fetchedAt.remove(looked.fetchedOrder.takeFirst());
}

void PicturesLookedAhead::Clear()
{
    Looked &looked = TheLooked();
    QMutexLocker guard(&looked.lock);
    looked.missing.clear();
    looked.fetchedAt.clear();
    looked.fetchedOrder.clear();
}
