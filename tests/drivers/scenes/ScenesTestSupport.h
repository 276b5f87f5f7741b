#pragma once

#include "app/AppPaths.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "platform/Registry.h"
#include "platform-sim/FrandleState.h"
#include "platform-sim/RoomState.h"
#include "platform-sim/RuntimeState.h"
#include "support/DataDirTest.h"
#include "support/SimFaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

// Stands in for the notice bubble (UI id 90003) and keeps what it was asked
// to show, with the offset of each notice (text notices and picture notices).
class SceneNoticeRecorder : public QWidget
{
    Q_OBJECT
public:
    QStringList icons;
    QStringList texts;
    QList<int> offsets;
    // Kinds of the picture notices, with their offsets.
    QStringList limits;
    QList<int> limitOffsets;

public slots:
    void SetNoticeIcon(QString path) { icons << path; }
    void ShowLimitNotice(QString kind, int offset)
    {
        limits << kind;
        limitOffsets << offset;
    }
    void ShowNotice(QString text, int offset)
    {
        texts << text;
        offsets << offset;
    }
};

// A private data folder, the stand-in platform with its demo data, an empty
// registry and a VR data driver of the test's own, so no test sees the
// parameters, lists or caches another one left.
class VrDriverTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        Registry::SetCurrent(&registry);
        session = MMSCMibSingleton<Login2_DataDriver>::instance();
        session->ClearSession();
        driver = std::make_unique<Voq_VR_DataDriver>();
    }

    void TearDown() override
    {
        driver.reset();
        session->ClearSession();
        Registry::SetCurrent(nullptr);
        DemoPlatformTest::TearDown();
    }

    // Signs the demo designer in; the sign-in's own requests are forgotten.
    void SignInDemo()
    {
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
        Sim().clearRequests();
    }

    sim::PlatformSim &Sim() { return server->sim(); }

    // Runs f on a state area of the stand-in under its lock.
    template <class Area, class F>
    auto With(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(Sim().lock());
        return f(Sim().template area<Area>());
    }

    std::vector<sim::RecordedRequest> Requests(const std::string &path) { return Sim().requestsTo(path); }

    // The room API's and the sibling tool server's paths as the stand-in serves them.
    static std::string Room(const std::string &path) { return "/room/api/" + path; }
    static std::string Tool(const std::string &path) { return "/frandle/" + path; }
    static std::string Legacy(const std::string &path) { return "/legacy/" + path; }

    // The next `times` posts to the path get an empty 200 reply.
    void EmptyReplies(const std::string &path, int times)
    {
        sim::Fault fault = BodyFault("");
        fault.times = times;
        Sim().addFault(path, fault);
    }

    static Json::Value ParseJson(const std::string &text)
    {
        Json::Value value;
        Json::Reader().parse(text, value);
        return value;
    }

    std::string FilterText(int key)
    {
        std::string text;
        driver->GetSceneFilterJson(key, text);
        return text;
    }

    FakeRegistry registry;
    Login2_DataDriver *session = nullptr;
    std::unique_ptr<Voq_VR_DataDriver> driver;
};
