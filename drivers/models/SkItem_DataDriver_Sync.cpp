// The catalogue driver's mirror: the list loops page everything above the
// largest stored id into the store, the update loops page the changes since
// the last synchronisation. One store transaction per page.
#include "drivers/models/SkItem_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "store/LocalStoreDataDriver.h"

#include <QDateTime>

#include <iostream>

namespace {

// Kinds of LocalStoreDataDriver::LastCatalogUpdateTime.
enum { TimeOfModels = 1, TimeOfTextures = 2 };

// Console lines of the loops, in the program's 8-bit encoding.
void PrintLine(const QString &text, int count)
{
    std::cout << QStringToGbk(text) << count << std::endl;
}

} // namespace

// Sends a page to the store call for its kind. The id goes by reference, and the update loop has
// no other way to move its starting point forward.
bool SkItem_DataDriver::SavePage(Catalogue which, const Json::Value &page, int &largestId, bool update)
{
    LocalStoreDataDriver *store = LocalStoreDataDriver::instance();
    return which == Catalogue::Models ? store->SaveModels(page, largestId, update)
                                      : store->SaveTextures(page, largestId, update);
}

// Fetches and stores one page of records after the given id. The two failures can be told apart by
// count: a failed request leaves it as the caller set it, while a page that arrived but was not
// stored gives false with count above 0. LoopDownloadList relies on this, so count has to be set
// before SavePage runs.
bool SkItem_DataDriver::ApiGetListPage(Catalogue which, int afterId, int &count)
{
    const std::string &path = which == Catalogue::Models ? API_MODEL_LIST : API_MAPS_LIST;
    Json::Value page;
    int status = 0;
    if (!GetCatalogueJson(path, QStringLiteral("&mid=%1").arg(afterId), page, status) || !IsHttpOk(status)
        || !page.isArray())
        return false;
    count = int(page.size());
    // An empty page is a success, and the store is not touched.
    if (count == 0)
        return true;
    // A local copy: the new largest id is dropped, because the download loop reads it from the
    // store again before its next page.
    int largest = afterId;
    return SavePage(which, page, largest, false);
}

bool SkItem_DataDriver::ApiGetModelListPage(int afterId, int &count)
{
    return ApiGetListPage(Catalogue::Models, afterId, count);
}

bool SkItem_DataDriver::ApiGetTextureListPage(int afterId, int &count)
{
    return ApiGetListPage(Catalogue::Textures, afterId, count);
}

// Each round takes its starting point from the store, so a stopped or restarted download goes on
// from what is already saved. With 500 as the largest stored id the round asks for "mid=500"; once
// a full page ending at 600 is stored, the next round asks for "mid=600".
void SkItem_DataDriver::LoopDownloadList(Catalogue which)
{
    const bool models = which == Catalogue::Models;
    const QString what = models ? QStringLiteral("model") : QString::fromUtf8("贴图");
    LogDebug(QString::fromUtf8("开始-线程-循环下载%1列表").arg(what));
    // The stop request is looked at only between pages, so a page under way is fetched and stored
    // first.
    while (!IsStopRequested()) {
        int high = 0;
        if (models)
            LocalStoreDataDriver::instance()->GetModelsMaxId(high);
        else
            LocalStoreDataDriver::instance()->GetTexturesMaxId(high);
        (models ? m_modelHighId : m_textureHighId).store(high);
        // Starts from 0 in every round, so a failed request counts as a short page below and ends
        // the loop instead of being repeated at once.
        int count = 0;
        const bool ok = ApiGetListPage(which, high, count);
        // This test has to stay ahead of the short-page test, or a short page that was not fully
        // stored would be reported as the normal end of the list.
        if (count > 0 && !ok) {
            // The store kept back part of the page; asking from the same
            // largest id again could repeat the page without end.
            LogWarn(QStringLiteral("SkItem_DataDriver::LoopDownload%1List: a page after id %2 was not stored whole; "
                                   "the loop ends")
                        .arg(models ? "Model" : "Texture")
                        .arg(high));
            break;
        }
        // A page with fewer than kFullPage records is taken as the last one; a list that ends
        // exactly on a full page costs one more request, answered with an empty page.
        if (count < kFullPage) {
            PrintLine(QString::fromUtf8("%1列表下载完了，因为本次下载了").arg(what), count);
            break;
        }
    }
    LogDebug(QString::fromUtf8("结束-线程-循环下载%1列表").arg(what));
}

void SkItem_DataDriver::LoopDownloadModelList()
{
    LoopDownloadList(Catalogue::Models);
}

void SkItem_DataDriver::LoopDownloadTextureList()
{
    LoopDownloadList(Catalogue::Textures);
}

// Fetches and stores one page of changes since lastTime. Here afterId itself is handed to
// SavePage, so it carries the position from one page to the next. A failed request leaves afterId
// and count alone.
bool SkItem_DataDriver::ApiGetUpdates(Catalogue which, const QString &lastTime, int &afterId, int &count)
{
    const std::string &path = which == Catalogue::Models ? API_MODEL_LIST_UPDATE : API_MAPS_LIST_UPDATE;
    Json::Value page;
    int status = 0;
    const QString query = QStringLiteral("&mid=%1&last_time=%2").arg(afterId).arg(lastTime);
    if (!GetCatalogueJson(path, query, page, status) || !IsHttpOk(status) || !page.isArray())
        return false;
    count = int(page.size());
    if (count == 0)
        return true;
    return SavePage(which, page, afterId, true);
}

bool SkItem_DataDriver::ApiGetModelUpdates(const QString &lastTime, int &afterId, int &count)
{
    return ApiGetUpdates(Catalogue::Models, lastTime, afterId, count);
}

bool SkItem_DataDriver::ApiGetTextureUpdates(const QString &lastTime, int &afterId, int &count)
{
    return ApiGetUpdates(Catalogue::Textures, lastTime, afterId, count);
}

// Pages the changes since the stored time and moves that time forward only when the last page was
// reached. After a stop or a failed page the old time stays, and the next run asks for the same
// changes again.
void SkItem_DataDriver::LoopUpdateList(Catalogue which)
{
    const bool models = which == Catalogue::Models;
    const int kind = models ? TimeOfModels : TimeOfTextures;
    const QString what = models ? QString::fromUtf8("模型") : QString::fromUtf8("贴图");
    QString lastTime;
    // With true the call fills lastTime from the store; with false, at the end, it writes the time
    // given.
    LocalStoreDataDriver::instance()->LastCatalogUpdateTime(kind, lastTime, true);
    // Changes made while this run pages come again next time.
    const QString runStart = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    bool reachedEnd = true;  // a first run has nothing to fetch
    // Without a stored time no request is made; the run only records its start time, from which
    // the next run asks for changes.
    if (!lastTime.isEmpty()) {
        reachedEnd = false;
        LogDebug(QString::fromUtf8("开始-线程-循环更新%1列表").arg(what));
        // Declared outside the loop because it must survive from page to page. The largest stored
        // id is no use here, since changes concern records with ids below it too.
        int afterId = 0;
        while (!IsStopRequested()) {
            int count = 0;
            // Any failure ends the run, a page not fully stored included, so the time cannot pass
            // over changes that were not saved.
            if (!ApiGetUpdates(which, lastTime, afterId, count)) {
                LogWarn(QStringLiteral("SkItem_DataDriver::LoopUpdate%1List: a page after id %2 failed; "
                                       "the time stays %3")
                            .arg(models ? "Model" : "Texture")
                            .arg(afterId)
                            .arg(lastTime));
                break;
            }
            // Only this exit from the loop sets reachedEnd; leaving through the stop request does
            // not.
            if (count < kFullPage) {
                PrintLine(QString::fromUtf8("更新%1下载完了，因为本次下载了").arg(what), count);
                reachedEnd = true;
                break;
            }
        }
        LogDebug(QString::fromUtf8("结束-线程-循环更新%1列表").arg(what));
    }
    if (reachedEnd) {
        // A copy, because the call takes a string it may change and runStart is const. For a run
        // from 10:00 to 10:05 the time stored is 10:00, so a change made at 10:03 is asked for
        // next time.
        QString time = runStart;
        LocalStoreDataDriver::instance()->LastCatalogUpdateTime(kind, time, false);
    }
}

void SkItem_DataDriver::LoopUpdateModelList()
{
    LoopUpdateList(Catalogue::Models);
}

void SkItem_DataDriver::LoopUpdateTextureList()
{
    LoopUpdateList(Catalogue::Textures);
}

// Returns only when the loop ends, so the calling thread is occupied for the whole download.
void SkItem_DataDriver::ThreadLoopDownloadModelList()
{
    MMSCMibSingleton<SkItem_DataDriver>::instance()->LoopDownloadModelList();
}

void SkItem_DataDriver::ThreadLoopDownloadTextureList()
{
    MMSCMibSingleton<SkItem_DataDriver>::instance()->LoopDownloadTextureList();
}

void SkItem_DataDriver::ThreadLoopUpdateModelList()
{
    MMSCMibSingleton<SkItem_DataDriver>::instance()->LoopUpdateModelList();
}

void SkItem_DataDriver::ThreadLoopUpdateTextureList()
{
    MMSCMibSingleton<SkItem_DataDriver>::instance()->LoopUpdateTextureList();
}

// The result of the store call is not looked at; a count it does not set is reported as 0.
int SkItem_DataDriver::GetLocalModelCount()
{
    int count = 0;
    LocalStoreDataDriver::instance()->GetModelsCount(count);
    return count;
}

int SkItem_DataDriver::GetLocalTextureCount()
{
    int count = 0;
    LocalStoreDataDriver::instance()->GetTexturesCount(count);
    return count;
}
