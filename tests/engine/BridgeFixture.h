#pragma once

// What the player bridge tests share: a signed-in demo session against the
// stand-in platform in a temporary HOME, the scene player bridge on a private
// port, and a fake player (a loopback socket of the test) to talk to it.
#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/records/ListItemDataModel.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "platform/ProcessTable.h"
#include "platform/Registry.h"
#include "platform/SocketOwnerTable.h"
#include "platform/WindowFinder.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A bridge's start of its player (UE4_Caller or VRFrandle_Caller), as its
// answer once it came: "up", "not up", or "no answer" when none came within
// the bound. The answer is handed over shared, so one that comes late writes
// nowhere it should not.
template <typename Bridge>
QString StartAnswer(Bridge *bridge, const QString &program, bool toFront)
{
    const auto answer = std::make_shared<QString>();
    bridge->StartUE4Client(program, toFront, [answer](bool up) { *answer = up ? "up" : "not up"; });
    if (!WaitUntil([&] { return !answer->isEmpty(); }))
        return QStringLiteral("no answer");
    return *answer;
}

// The GBK bytes of a text.
inline QByteArray Gbk(const QString &text)
{
    return QByteArray::fromStdString(QStringToGbk(text));
}

// A player of the test's own: a loopback socket that keeps what it receives.
class FakePlayer : public QObject
{
public:
    FakePlayer()
    {
        socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                QByteArray d(int(socket.pendingDatagramSize()), '\0');
                d.truncate(int(qMax<qint64>(socket.readDatagram(d.data(), d.size()), 0)));
                received << d;
            }
        });
    }
    int port() const { return socket.localPort(); }
    void SendTo(int port, const QByteArray &bytes)
    {
        socket.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), quint16(port));
    }
    bool WaitFor(int count) { return WaitUntil([&] { return received.size() >= count; }); }

    QUdpSocket socket;
    QList<QByteArray> received;
};

class BridgeTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        AppDir = home.path() + "/program/";
        root = home.path() + "/downloads/";
        MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(root);
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        Registry::SetCurrent(&registry);
        ProcessTable::SetCurrent(&processes);
        SocketOwnerTable::SetCurrent(&sockets);
        WindowFinder::SetCurrent(&windows);
        caller = MMSCMibSingleton<UE4_Caller>::instance();
        caller->DatagramTrust().SetClock(nullptr);
        caller->BindListenPort();
        caller->ResetState();
        caller->SetUePort(0);
        ASSERT_GT(caller->GetListenPort(), 0);
    }

    void TearDown() override
    {
        caller->StopLoopHandleMsg();
        caller->SetOutboxTickMs(UE4_Caller::kOutboxTickMs);
        caller->DropOpening();
        caller->SetPauseFunction(nullptr);
        caller->SetClock(nullptr);
        caller->ResetState();
        caller->SetUePort(0);
        MMSCMibSingleton<Login_DataDriver>::instance()->ClearSession();
        MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
        caller->DatagramTrust().SetClock(nullptr);
        WindowFinder::SetCurrent(nullptr);
        SocketOwnerTable::SetCurrent(nullptr);
        ProcessTable::SetCurrent(nullptr);
        Registry::SetCurrent(nullptr);
        AppDir.clear();
        DemoPlatformTest::TearDown();
    }

    // Both sessions of the demo designer (nick name "演示设计师室内空间工作室").
    void SignInBoth()
    {
        Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
        ASSERT_TRUE(account->DoLogin("demo", "demo123"));
        ASSERT_TRUE(MMSCMibSingleton<Login_DataDriver>::instance()->DoLogin(account->GetName(), "demo123"));
    }

    // The account's stored plans once there is one (empty when none came in time).
    static QMap<int, ListItemDataModel> PlansOnceStored(const QString &account)
    {
        QMap<int, ListItemDataModel> plans;
        WaitUntil([&] {
            int pages = 0;
            MMSCMibSingleton<LocalStoreDataDriver>::instance()->QueryMyProjectScenes(account, {}, plans, pages, 1, 10);
            return !plans.isEmpty();
        });
        return plans;
    }

    // Every datagram handed to the bridge has been judged and handled or
    // dropped (within the bound).
    bool DatagramsJudged() { return WaitUntil([this] { return caller->DatagramsUnjudged() == 0; }); }
    // Every plan delete asked of the bridge has been sent or stored: the
    // worker's look at the player has answered (within the bound).
    bool DeletesDecided() { return WaitUntil([this] { return caller->DeletesUndecided() == 0; }); }
    // One tick of the outbox, to the answer of its look at the player.
    bool OutboxTicks()
    {
        caller->HandleOneQueuedMsg();
        return WaitUntil([this] { return !caller->IsOutboxLooking(); });
    }

    // An opening goes on (or is refused) with a worker's look at the
    // package, the player and a standard scene's files: every job started so
    // far has ended and its answer has reached this thread (a job started
    // after them answers after them). False when that did not come within
    // the bound.
    static bool LookAnswered()
    {
        OffThreadJob::WaitForAll();
        QObject here;
        bool after = false;
        OffThreadJob::Run(&here, [] { return true; }, [&after](bool) { after = true; });
        return WaitUntil([&after] { return after; });
    }

    // The player's executable in an engine folder below a download folder.
    static QByteArray PlayerExecutableBelow(const QString &downloadFolder)
    {
        return QFile::encodeName(downloadFolder + "nbEngine/WindowsNoEditor/Nimbrel/Binaries/Win32/Nimbrel-Win32-Shipping");
    }
    // The player's process as the process table lists it: run from the
    // engine folder below the download folder, with this home.
    void PlayerProcessRuns() { processes.AddProgram(4242, PlayerExecutableBelow(root)); }
    // A process of the player's program of another copy of this program: run
    // from its own download folder below its own home.
    void ForeignPlayerRuns(qint64 pid)
    {
        const QString otherHome = home.path() + "/other-home";
        processes.AddProgram(pid, PlayerExecutableBelow(otherHome + "/downloads/"));
        processes.SetHomeFolder(pid, otherHome);
    }
    // The player's process holds the socket at this port: what comes from it
    // is the player's.
    void PlayerHoldsPort(int port) { sockets.Add(4242, quint16(port)); }

    QString root;
    UiDriverManager *hub = nullptr;
    UE4_Caller *caller = nullptr;
    FakeRegistry registry;
    FakeProcessTable processes;
    FakeSocketOwnerTable sockets;
    FakeWindowFinder windows;
};
