// While a process-wide object is being built, no event loop turns and no
// question is put: what a loop runs meanwhile may ask for the object whose
// creation lock the thread holds, and the program would wait on itself for
// ever. The program's objects are built here as start-up builds them (the UI
// hub with its drivers, the style sheets, the configuration read of the update
// check, the channel to a second copy, the catalogue driver), then every other
// one, with a store file that cannot be used in the data folder and a person
// at the keyboard who takes a while to answer any box.

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/UserConfig.h"
#include "app/helpers/MessageAsker.h"
#include "app/startup/Twins_Process_Caller.h"
#include "app/startup/WindowStartup.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "drivers/AllDataDriverManager.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/models/SkRecord_DataDriver.h"
#include "drivers/models/UE4_Tool_DataDriver.h"
#include "drivers/models/Voq_Item_DataDriver.h"
#include "drivers/news/HotNews_DataDriver.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "drivers/news/RollMessages_DataDriver.h"
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/QSS_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "engine/VRFrandle_Caller.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

void VoqInitResources();

namespace {

// What turned an event loop while an object was being built: the events it
// handled then (timers and queued calls come only from a loop) and its waits.
class LoopWatch : public QObject
{
public:
    LoopWatch()
    {
        QCoreApplication::instance()->installEventFilter(this);
        waits = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (SingletonConstruction::Depth() > 0)
                seen << "a wait in an event loop";
        });
    }
    ~LoopWatch() override
    {
        disconnect(waits);
        QCoreApplication::instance()->removeEventFilter(this);
    }

    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (SingletonConstruction::Depth() > 0 && (type == QEvent::Timer || type == QEvent::MetaCall))
            seen << QString("event %1 to a %2").arg(int(type)).arg(watched->metaObject()->className());
        return false;
    }

private:
    QMetaObject::Connection waits;
};

template <class... T>
void BuildEach()
{
    (MMSCMibSingleton<T>::instance(), ...);
}

} // namespace

class ObjectsBuiltWithoutWaits : public DataDirTest
{
};

TEST_F(ObjectsBuiltWithoutWaits, NoObjectOfTheProgramWaitsOnAnEventLoopWhileBuilt)
{
    VoqInitResources();
    QByteArray broken("this is no database\n");
    WriteBytes(UserDataDir + "u", broken.repeated(500));

    // A person who reads a while before answering "否": the box's loop turns.
    QStringList askedWhileBuilt;
    int asked = 0;
    const MessageAsker::Answerer previous = MessageAsker::SetAnswerer([&](const MessageQuestion &question) {
        ++asked;
        if (SingletonConstruction::Depth() > 0)
            askedWhileBuilt << question.title;
        QEventLoop reading;
        QTimer::singleShot(50, &reading, &QEventLoop::quit);
        reading.exec();
        return 1;
    });
    LoopWatch watch;

    // As start-up builds them, then what start-up leaves to first use.
    MMSCMibSingleton<AppPaths>::instance();
    StartUiHub();
    MMSCMibSingleton<QSS_DataDriver>::instance();
    UserConfig config;
    config.Load();
    MMSCMibSingleton<Twins_Process_Caller>::instance();
    MMSCMibSingleton<AllDataDriverManager>::instance()->StartCatalogueDriver();
    BuildEach<Cache_DataDriver, Login2_DataDriver, Login_DataDriver, AloneDownloaderManager,
              Voq_UserCollections_DataDriver, SkRecord_DataDriver, UE4_Tool_DataDriver, Voq_Item_DataDriver,
              HotNews_DataDriver, PushMessage_DataDriver, RollMessages_DataDriver, VOQvr_360Pano_DataDriver,
              Voq_UserProject_DataDriver, Voq_VR_DataDriver, UserSetting_DataDriver, TransferHistory_DataDriver,
              UE4_Caller, VRFrandle_Caller, LocalStoreDataDriver, UiDriverManager>();
    MessageAsker::SetAnswerer(previous);

    EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.join("\n").toStdString();
    EXPECT_TRUE(askedWhileBuilt.isEmpty()) << askedWhileBuilt.join("\n").toStdString();
    const QString log = LogText();
    EXPECT_FALSE(log.contains("was not shown")) << log.toStdString();
    // The store was built without asking and runs without the file, which is
    // left as it was.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->IsStoreOpen());
    EXPECT_EQ(ReadBytes(UserDataDir + "u"), broken.repeated(500));
}
