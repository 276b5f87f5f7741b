#include "data/transfers/pictures/PicturesLookedAhead.h"

#include "data/transfers/paths/TransferPaths.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Looked
{
    QMutex lock;
    QStringList missing;  // oldest first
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
    QStringList missing;
    for (const QString &path : paths) {
        if (path.isEmpty() || !TransferPaths::IsInside(folder, path) || !TransferPaths::StaysInsideOnDisk(folder, path))
            continue;
        if (!QFileInfo(path).exists())
            missing.append(path);
    }
    if (missing.isEmpty())
        return;
    Looked &looked = TheLooked();
    QMutexLocker guard(&looked.lock);
    for (const QString &path : qAsConst(missing)) {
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

void PicturesLookedAhead::Clear()
{
    Looked &looked = TheLooked();
    QMutexLocker guard(&looked.lock);
    looked.missing.clear();
}
