// The side windows of the older client in the gallery: the transfer-history
// window over a history of earlier sessions (finished and failed downloads,
// a download and an upload under way), the user news box and the user
// settings window as the hub makes them. Boxes, cancelled downloads and the
// settings' restore steps are printed as GBK lines for tools/legacy-road.sh:
// "box|title|text", "cancel|item id", "folder|model folder", "revert|done".
#include "../GalleryOutput.h"
#include "../GalleryRegistry.h"

#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "legacy/windows/TransferHistoryWidget.h"
#include "legacy/windows/WindowUserSetting.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "app/helpers/MessageAsker.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextCodec>

#include <json/json.h>

#include <cstdio>

namespace {

// A record of an earlier session, as the store keeps it.
void Remember(TransferHistory_DataDriver *history, int itemId, const QString &name, int transfer, int result,
              int fileType, qint64 total, const QString &path)
{
    TransferDataModel record;
    const int recordId = history->NewRecordId();
    record.Set_RecordId(recordId);
    record.Set_Id(itemId);
    record.Set_Name(name);
    record.Set_TransferType(transfer);
    record.Set_ResultType(result);
    record.Set_FileType(fileType);
    record.Set_TotalSize(total);
    record.Set_LocalPath(path);
    history->SetDownloadRecordAndSave(recordId, record);
}

// The window as the mini window's bottom bar makes it (680 x 500) and opens
// it on the downloading tab. Shown as a plain window here: a pop-up closes at
// the first click outside it, and the gallery has no bottom bar to return to.
QWidget *TransferHistory(const QStringList &args)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    const QString models = QDir::homePath() + "/VOQVR_Models/";
    QDir().mkpath(models + "餐桌组合");
    Remember(history, 8001, "北欧布艺沙发.skp", 2, 2, 0, 5347737, models + "北欧布艺沙发.skp");
    Remember(history, 8002, "餐桌组合", 2, 2, 1, 23068672, models + "餐桌组合");
    Remember(history, 8003, "实木书架.skp", 2, 3, 0, 0, models + "实木书架.skp");
    Remember(history, 8004, "落地灯.skp", 1, 0, 0, 0, models + "落地灯.skp");
    Remember(history, 8005, "办公椅.skp", 1, 0, 0, 0, models + "办公椅.skp");
    Remember(history, 9001, "客厅方案", 3, 0, 1, 1048576, models + "客厅方案");
    Remember(history, 9002, "卧室方案", 4, 2, 1, 2097152, models + "卧室方案");
    QObject::connect(history, &TransferHistory_DataDriver::signal_CancelDownloading, history,
                     [](int id) { gallery::Print(QString("cancel|%1").arg(id)); });
    auto *window = new TransferHistoryWidget(680, 500, nullptr);
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->Slot_Menu_changed(args.value(0, "1").toInt());
    // The one under way reports its progress, as its downloader would.
    history->slot_DownloadProgressChanged(8004, 1572864, 4194304);
    return window;
}

// [address...]: messages an earlier session stored (ids 101, 102, ...), then
// the box as the hub shows it.
QWidget *NewsBox(const QStringList &args)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    for (int i = 0; i < args.size(); ++i) {
        Json::Value news;
        news["id"] = 101 + i;
        news["title"] = QString("第%1条新闻：模型库本周更新").arg(i + 1).toStdString();
        news["summary"] = QString("本周新增 %1 个精选模型，点击查看详情。").arg(20 + i).toStdString();
        news["url"] = args.at(i).toStdString();
        news["pic"] = "";
        store->SaveUserNews(news);
    }
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->Slot_user_news_box_show();
    return hub->GetUi(UiDriverManager::UiUserNewsBox);
}

QWidget *Settings(const QStringList &)
{
    gallery::PrintBoxes();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->Slot_user_setting_box_show();
    auto *window = qobject_cast<WindowUserSetting *>(hub->GetUi(UiDriverManager::UiSettingsWindow));
    if (window) {
        gallery::Print("folder|" + window->folderEdit()->text());
        QObject::connect(window, &WindowUserSetting::signal_revert_thumb_done, window,
                         [] { gallery::Print("revert|done"); });
    }
    return window;
}

const bool sideWindowsRegistered =
    gallery::Register({"TransferHistoryWidget", "the transfer-history window over a history of earlier sessions "
                                                "(optional argument: the tab, 1 to 4)",
                       TransferHistory})
    && gallery::Register({"WindowUserNewsBox", "the user news box as the hub shows it "
                                               "(arguments: addresses of stored messages)",
                          NewsBox})
    && gallery::Register({"WindowUserSetting", "the user settings window as the hub shows it", Settings});

} // namespace
