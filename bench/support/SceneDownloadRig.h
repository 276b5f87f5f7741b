#pragma once

// A scene download through the program's own wiring, for the benchmarks: the
// user data folder of this process's HOME with its store, the stand-in's
// addresses, the demo account signed in on both services, the UI hub with
// its data drivers (the catalogue driver's package downloader wired to the
// transfer history, kept partial files), the transfer history read, the model
// download folder, and the scene player bridge that installs what arrived.
// The scene shows as the library's grid shows it: a card whose "下载" starts
// the checked download (UiDriverManager::Slot_DownloadScene) and whose ring
// follows the history's progress; the grid's connections are made here.
//
//   bench::SceneDownloadRig rig;
//   if (!rig.SignIn(origin, folder)) ...;
//   rig.ShowCard(9001, url);
//   rig.Click();  // then run the event loop until rig.Installed()

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "data/records/ItemDataModel.h"
#include "data/records/ListItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "library/scenes/PageVRSceneLibListView_RowItem.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"

#include <QDir>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace bench {

class SceneDownloadRig
{
public:
    // Signs the demo account in on the stand-in at origin and sets up the
    // hub and the history, and with installs the scene player bridge, which
    // installs every package that arrives; packages go to downloads.
    bool SignIn(const std::string &origin, const QString &downloads, bool installs = true)
    {
        UserDataDir = DefaultUserDataDir();
        if (!MakePrivateDir(UserDataDir) || !QDir().mkpath(downloads))
            return false;
        ServerConfig::UseOrigin(origin);
        // The player bridges listen on free ports (as the tests do): copies
        // of the program and of the benchmarks run beside this one.
        ServerConfig::SetPlayerListenPort(0);
        ServerConfig::SetFrandleListenPort(0);
        ServerConfig::SetFrandlePlayerPort(0);
        MMSCMibSingleton<LocalStoreDataDriver>::instance();
        Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
        if (!session->DoLogin(QStringLiteral("demo"), QStringLiteral("demo123"))
            || !MMSCMibSingleton<Login_DataDriver>::instance()->DoLogin(session->GetName(), QStringLiteral("demo123")))
            return false;
        MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(downloads);
        m_hub = MMSCMibSingleton<UiDriverManager>::instance();
        m_hub->Init();
        m_hub->ChangeSkpDownloaderSavePath();
        TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
        history->Init();
        if (!history->LoadTransferHistory())
            return false;
        QObject::connect(m_hub, &UiDriverManager::signals_ItemDownloadFinished, &m_context, [this](int id, bool ok) {
            if (id == m_sceneId) {
                m_arrived = true;
                m_arrivedOk = ok;
            }
        });
        if (!installs)
            return true;
        m_installer = MMSCMibSingleton<UE4_Caller>::instance();
        QObject::connect(m_installer, &UE4_Caller::signalSceneFinishedInstall, &m_context, [this](int id, bool ok) {
            if (id == m_sceneId) {
                m_installed = true;
                m_installedOk = ok;
            }
        });
        return true;
    }

    // The scene, as the library caches it with its package address, and its
    // card in a shown window (in place of the card shown before).
    void ShowCard(int sceneId, const QString &packageUrl)
    {
        m_sceneId = sceneId;
        m_arrived = m_arrivedOk = m_installed = m_installedOk = false;
        const std::string json = QStringLiteral(R"({"id":%1,"name":"bench","ue4Uri":"%2","source":1,"price":0})")
                                     .arg(sceneId)
                                     .arg(packageUrl)
                                     .toStdString();
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(sceneId);
        scene.Set_ExpandJson(json);
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);

        m_window = std::make_unique<QWidget>();
        m_window->resize(PageVRSceneLibListView_RowItem::Width + 40, PageVRSceneLibListView_RowItem::Height + 40);
        m_card = new PageVRSceneLibListView_RowItem(m_window.get());
        m_card->move(20, 20);
        ListItemDataModel item;
        item.Set_Id(sceneId);
        item.Set_Name(QStringLiteral("bench"));
        item.SetJson(json);
        m_card->SetItemData(item);
        // As the grid connects its cards.
        PageVRSceneLibListView_RowItem *card = m_card;
        QObject::connect(m_hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, card,
                         [card](int id) { card->StartDownloadIfId(id); });
        QObject::connect(m_hub, &UiDriverManager::signals_ItemDownloadFinished, card,
                         [card](int id, bool ok) { card->SetLoadedIfId(id, ok); });
        if (m_installer)
            QObject::connect(
                m_installer, &UE4_Caller::signalSceneFinishedInstall, card,
                [card](int id, bool ok) { card->FinishInstallIfId(id, ok); }, Qt::QueuedConnection);
        m_window->show();
    }

    // "下载" on the card.
    void Click() { m_card->slot_btn_operation_clicked(); }

    bool Arrived() const { return m_arrived; }
    bool ArrivedOk() const { return m_arrivedOk; }
    bool Installed() const { return m_installed; }
    bool InstalledOk() const { return m_installedOk; }
    QWidget *Window() const { return m_window.get(); }

private:
    QObject m_context;
    UiDriverManager *m_hub = nullptr;
    UE4_Caller *m_installer = nullptr;
    std::unique_ptr<QWidget> m_window;
    PageVRSceneLibListView_RowItem *m_card = nullptr;
    int m_sceneId = 0;
    bool m_arrived = false;
    bool m_arrivedOk = false;
    bool m_installed = false;
    bool m_installedOk = false;
};

} // namespace bench
