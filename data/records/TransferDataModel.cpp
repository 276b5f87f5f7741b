#include "data/records/TransferDataModel.h"

namespace {
const char kIsReal[] = "is_real_total_size";
const char kLoaded[] = "loaded_size";
const char kTotal[] = "total_size";
// Stands in for a file whose size is not known yet.
const qint64 kUnknownFileSize = 102400;
} // namespace

void TransferDataModel::AddFileSize(const QString &fileName, qint64 size)
{
    if (size <= 0)
        size = kUnknownFileSize;
    QMap<QString, qint64> entry;
    entry.insert(kIsReal, 0);
    entry.insert(kLoaded, 0);
    entry.insert(kTotal, size);
    m_fileSizes.insert(fileName, entry);
    m_totalSize += size;
}

void TransferDataModel::UpdateFileSizes(const QString &fileName, qint64 loaded, qint64 total)
{
    QMap<QString, qint64> entry = m_fileSizes.value(fileName);
    if (entry.value(kIsReal, 0) == 0) {
        m_totalSize += total - entry.value(kTotal, 0);
        entry.insert(kIsReal, 1);
        entry.insert(kTotal, total);
    }
    m_loadedSize += loaded - entry.value(kLoaded, 0);
    entry.insert(kLoaded, loaded);
    m_fileSizes.insert(fileName, entry);
}
