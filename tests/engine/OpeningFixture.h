#pragma once

// What the opening and outbox tests share: a signed-in bridge whose waits are
// recorded, a fake player socket on real loopback UDP, and the order of what
// the bridge sent and waited for, read from its traces.
#include "engine/BridgeFixture.h"

#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "engine/VRFrandle_Caller.h"
#include "support/NoticeRecorder.h"
#include "store/LocalStoreDataDriver.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <functional>

class OpeningTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignInBoth());
        hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, &context,
                         [this](int, QString, QString message, QString) { bubbles << message; });
        // Each pause recorded, and gone on from at once (from the event
        // loop), the bridge's clock moved on by its length: the bounds of the
        // player's start and of its hello count the pauses' time.
        caller->SetClock([this] { return clockMs.load(); });
        caller->SetPauseFunction([this](int ms, std::function<void()> then) {
            Record(QStringLiteral("wait %1").arg(ms));
            clockMs += ms;
            if (onWait)
                onWait(ms);
            QTimer::singleShot(0, &context, std::move(then));
        });
        // Outbox ticks come from the tests unless a test shortens them.
        caller->SetOutboxTickMs(3600 * 1000);
        Current() = this;
        oldHandler = qInstallMessageHandler(&OpeningTest::Trace);
    }

    void TearDown() override
    {
        qInstallMessageHandler(oldHandler);
        Current() = nullptr;
        BridgeTest::TearDown();
    }

    // The opening under way has ended (within the bound).
    bool OpeningEnds() { return WaitUntil([this] { return !caller->IsOpening(); }); }

    // Every worker's job, and each job its answer starts, up to `hops` deep,
    // has answered: a job started after them all has.
    bool JobsAnswered(int hops)
    {
        for (int hop = 0; hop < hops; ++hop) {
            OffThreadJob::WaitForAll();
            bool after = false;
            OffThreadJob::Run(&context, [] { return true; }, [&after](bool) { after = true; });
            if (!WaitUntil([&after] { return after; }))
                return false;
        }
        return true;
    }

    // ----- The player -----

    // The player's process and window are there, and it listens at the fake
    // player's port.
    void PlayerRuns()
    {
        if (!processListed) {
            PlayerProcessRuns();
            PlayerHoldsPort(player.port());
            processListed = true;
        }
        windows.Clear();
        windows.Add(5, UE4_Caller::kWindowClass, UE4_Caller::kWindowTitleSM5);
        caller->SetUePort(player.port());
    }
    // The player of the scenes without an engine version (below the download
    // folder), as an executable that ends at once.
    QString InstallEngine()
    {
        const QString program = ScenePlayerPaths::Program(hub->GetModelDownloadDir(), ProgramDir(), QString());
        QDir().mkpath(QFileInfo(program).absolutePath());
        WriteBytes(program, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return program;
    }
    // The installed package of a package address.
    QString InstallPackage(const QString &url)
    {
        const QString package = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
        Touch(package);
        return package;
    }
    static void Touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, "x");
    }

    // What the fake player got, parsed; waits for count datagrams.
    QList<Json::Value> Received(int count)
    {
        EXPECT_TRUE(player.WaitFor(count)) << "datagrams: " << player.received.size();
        QList<Json::Value> messages;
        for (const QByteArray &d : player.received) {
            Json::Value m;
            EXPECT_TRUE(ThisJsonCommon::Parse(d.toStdString(), &m));
            messages << m;
        }
        return messages;
    }

    // ----- What the bridge did, in order -----

    // "send <cmd>", "wait <ms>" and "outbox" (the outbox started), in order.
    QStringList Events()
    {
        QMutexLocker lock(&eventsMutex);
        return events;
    }
    void ClearEvents()
    {
        QMutexLocker lock(&eventsMutex);
        events.clear();
    }
    void Record(const QString &event)
    {
        QMutexLocker lock(&eventsMutex);
        events << event;
    }

    // ----- The outbox table -----

    struct Row
    {
        QString id;
        int cmd;
        QString userId;
        QString msgJson;  // as stored
    };
    // What the store's writer has written of it so far.
    QList<Row> OutboxRows()
    {
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
        QList<Row> rows;
        const QString name = QStringLiteral("outbox-inspector");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(UserDataDir + "u");
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec("select id, cmd, userId, msg_json from ue4_unhandled_msg order by rowid"));
            while (q.next())
                rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

    NoticeRecorder notice;
    QObject context;
    QStringList bubbles;
    FakePlayer player;
    std::function<void(int)> onWait;
    bool processListed = false;
    // The bridge's clock, in milliseconds.
    std::atomic<qint64> clockMs{0};

private:
    static OpeningTest *&Current()
    {
        static OpeningTest *current = nullptr;
        return current;
    }
    static void Trace(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        OpeningTest *test = Current();
        if (!test)
            return;
        static const QString sent = QStringLiteral("UE4_Caller::SendMsgToUE4Client=");
        if (text.startsWith(sent)) {
            Json::Value m;
            ThisJsonCommon::Parse(QStringToGbk(text.mid(sent.size())), &m);
            test->Record(QStringLiteral("send %1").arg(ThisJsonCommon::GetInt(m, "CMD")));
        } else if (text == QLatin1String("go=UE4_Caller::StartLoopHandleMsg")) {
            test->Record(QStringLiteral("outbox"));
        }
    }

    QtMessageHandler oldHandler = nullptr;
    QMutex eventsMutex;
    QStringList events;
};
