#pragma once

#include "app/AppPaths.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "platform/MachineIdentity.h"
#include "platform-sim/SessionState.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QPair>
#include <QStringList>
#include <QTcpServer>
#include <QWidget>

#include <memory>
#include <mutex>

// Stands in for the main window's notice bubble (UI id 90003): the hub drives
// it through the two operations the bubble offers.
class RecordingNotice : public QWidget
{
    Q_OBJECT
public:
    QStringList icons;
    QStringList texts;

public slots:
    void SetNoticeIcon(QString path) { icons << path; }
    void ShowNotice(QString text, int) { texts << text; }
};

// A temporary HOME with its data folder, the stand-in platform with its demo
// accounts, a fixed machine identity, and a record of the hub's reloads.
class SessionTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        machine = std::make_shared<FakeMachineIdentitySource>();
        MachineIdentity::SetSource(machine);
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());

        hub = MMSCMibSingleton<UiDriverManager>::instance();
        reloadConnection = QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName,
                                            [this](QString key, QString text) {
                                                QMutexLocker lock(&reloadMutex);
                                                reloads << qMakePair(key, text);
                                            });
        // Singletons outlive a test when several run in one process.
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        l2->ClearSession();
        l2->SetBindReply(Json::Value());
        l1->ClearSession();
        l2->SetAvatarReloadPauseMs(0);
    }

    void TearDown() override
    {
        QObject::disconnect(reloadConnection);
        DemoPlatformTest::TearDown();
        MachineIdentity::SetSource(nullptr);
    }

    // Runs f with the stand-in's account state under its lock.
    template <class F>
    auto State(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return f(server->sim().area<sim::SessionState>());
    }

    sim::SimAccount Account(int id)
    {
        return State([id](sim::SessionState &s) { return *s.findById(id); });
    }

    std::string Param(const std::string &path, const std::string &key, int index = -1)
    {
        const auto requests = server->sim().requestsTo(path);
        if (requests.empty())
            return "<no request>";
        const auto &r = index < 0 ? requests.back() : requests.at(size_t(index));
        return r.hasParam(key) ? r.param(key) : "<absent>";
    }

    QList<QPair<QString, QString>> Reloads()
    {
        QMutexLocker lock(&reloadMutex);
        return reloads;
    }

    QStringList ReloadsOf(const QString &key)
    {
        QStringList out;
        for (const auto &r : Reloads()) {
            if (r.first == key)
                out << r.second;
        }
        return out;
    }

    // An origin where nothing listens: a loopback port that was free a moment ago.
    static std::string DeadOrigin()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return "http://127.0.0.1:" + std::to_string(port);
    }

    bool LogIn(const QString &account, const QString &password)
    {
        return l2->DoLogin(account, password) && l1->DoLogin(l2->GetName(), password);
    }

    std::shared_ptr<FakeMachineIdentitySource> machine;
    UiDriverManager *hub = nullptr;
    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
    QMetaObject::Connection reloadConnection;
    QMutex reloadMutex;
    QList<QPair<QString, QString>> reloads;
};
