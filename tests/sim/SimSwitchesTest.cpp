/*
 * Sets the server's switches by name and text, then watches over HTTP what they change: delays,
 * failures, marked texts, damaged or large packages, a published version. Delays are proved by a
 * client that gives up after 300 ms while the server holds the answer for 3000 ms. Some faults are
 * used up by one request, others stand until clearFaults(), so tests that try several in a row
 * clear them in between. The rest covers the request record and the demo data, partly by reading
 * the server's state under sim.lock().
 */
#include "app/ServerConfig.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/FrandleState.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimSwitches.h"
#include "support/ScenePackageBuilder.h"
#include "support/SevenZipRunner.h"
#include "support/SimRoutesTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

// The stand-in program's switches and its request record.
namespace {

class SimSwitches : public SimRoutesTest
{
};

TEST_F(SimSwitches, UnknownSwitchesAndBadValuesAreRefused)
{
    // A delay must be a whole number from start to end: 12a is refused, not read as 12. Negative
    // values fail too, and 600001 shows that there is an upper limit. The message repeats the
    // value as given.
    const struct { const char *name; const char *value; const char *error; } cases[] = {
        {"slow-login", "", "bad value for --slow-login: "},
        {"slow-login", "-5", "bad value for --slow-login: -5"},
        {"slow-login", "12a", "bad value for --slow-login: 12a"},
        {"slow-login", "600001", "bad value for --slow-login: 600001"},
        {"fast-login", "5", "unknown switch --fast-login"},
        {"scene-list", "full", "bad value for --scene-list: full"},
        {"login-banner", "slow", "bad value for --login-banner: slow"},
        {"frandle-setup", "same", "bad value for --frandle-setup: same"},
    };
    for (const auto &c : cases) {
        // Fresh for each case, so a message left by the case before cannot pass for this one.
        std::string error;
        EXPECT_FALSE(sim::applySwitch(sim, c.name, c.value, &error)) << c.name << " " << c.value;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_NE(sim::switchHelp().find("--slow-login MS"), std::string::npos);
}

TEST_F(SimSwitches, SlowLoginDelaysOnlyTheLoginHost)
{
    std::string error;
    // The delay is in milliseconds. The timeout below is 0 seconds plus 300000 microseconds, so
    // the client gives up after a tenth of the delay.
    ASSERT_TRUE(sim::applySwitch(sim, "slow-login", "3000", &error)) << error;
    // A client that waits less than the delay gets nothing from the login
    // host, while the other hosts answer at once.
    client->set_read_timeout(0, 300000);
    // A result is false when no answer came at all; a refusal with an HTTP status would count as
    // true. The bad token therefore does not matter here.
    EXPECT_FALSE(Form("/login", "username=demo&password=demo123&from=10&token=x"));
    EXPECT_TRUE(Form("/rest/clogin/", "name=demo&password=demo123&login_code=m"));
    // The login host is still served, late.
    client->set_read_timeout(10, 0);
    sim.clearFaults();
    ASSERT_TRUE(sim::applySwitch(sim, "slow-login", "0", &error));
    auto reply = Form("/login", "username=demo&password=wrong&from=10&token=x");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

TEST_F(SimSwitches, SlowApiDelaysTheApiHostsAndNotTheFiles)
{
    std::string error;
    EXPECT_FALSE(sim::applySwitch(sim, "slow-api", "soon", &error));
    ASSERT_TRUE(sim::applySwitch(sim, "slow-api", "3000", &error)) << error;
    client->set_read_timeout(0, 300000);
    // One path for each group of routes the switch has to slow down. /login is among them, so
    // slow-api reaches further than slow-login.
    const struct { const char *path; const char *form; } late[] = {
        {"/room/api/room/sceneList", "loginId=0&pageSize=4&currentPage=1"},
        {"/rest/clogin/", "name=demo&password=demo123&login_code=m"},
        {"/legacy/pay/acountAmount", "uid=1001"},
        {"/login", "username=demo&password=demo123&from=10&token=x"},
    };
    for (const auto &c : late)
        EXPECT_FALSE(Form(c.path, c.form)) << c.path << " is served late";
    // Files are not API answers: they come at once.
    auto file = client->Get("/static/client/update/VOQVR_patch_1.1.7.6.zip");
    // The 300 ms timeout still holds, so an answer here proves that the 3000 ms were not added.
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_NE(sim::switchHelp().find("--slow-api MS"), std::string::npos);
}

TEST_F(SimSwitches, SceneListAndBannerSwitches)
{
    std::string error;
    ASSERT_TRUE(sim::applySwitch(sim, "scene-list", "empty", &error)) << error;
    // Asked twice to show that the switch stays on; a fault used up by the first request would
    // give a full list the second time.
    for (int i = 0; i < 2; ++i) {
        Json::Value body = Body(Form("/room/api/room/sceneList", "loginId=0&pageSize=4&currentPage=1"));
        EXPECT_TRUE(body["success"].asBool());
        EXPECT_EQ(body["result"].size(), 0u);
    }
    sim.clearFaults();
    ASSERT_TRUE(sim::applySwitch(sim, "scene-list", "fail", &error)) << error;
    ASSERT_TRUE(sim::applySwitch(sim, "login-banner", "fail", &error)) << error;
    for (const char *path : {"/room/api/room/sceneList", "/www/banner/for/login"}) {
        // The scene list takes a POST form, the banner a GET; the word room in the path decides
        // which is sent.
        auto res = std::string(path).find("room") != std::string::npos ? Form(path, "pageSize=4") : client->Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 500) << path;
    }
    EXPECT_NE(sim::switchHelp().find("--scene-list empty|fail|MS"), std::string::npos);
    sim.clearFaults();
    ASSERT_TRUE(sim::applySwitch(sim, "login-banner", "3000", &error)) << error;
    client->set_read_timeout(0, 300000);
    EXPECT_FALSE(client->Get("/www/banner/for/login")) << "served late";
}

TEST_F(SimSwitches, MarkedTextsEndEveryReadTextInMarkup)
{
    std::string error;
    EXPECT_FALSE(sim::applySwitch(sim, "marked-texts", "yes", &error));
    // Taken before the switch is set, as the measure for the marked answer to the same form.
    const Json::Value plain = Body(Form("/room/api/room/sceneList", "loginId=0&pageSize=2&currentPage=1"));
    ASSERT_TRUE(sim::applySwitch(sim, "marked-texts", "on", &error)) << error;
    EXPECT_TRUE(sim.markedTexts());
    const Json::Value marked = Body(Form("/room/api/room/sceneList", "loginId=0&pageSize=2&currentPage=1"));
    ASSERT_EQ(marked["result"].size(), 2u);
    const std::string &tail = sim::markedTextTail();
    const Json::Value &was = plain["result"][0];
    const Json::Value &scene = marked["result"][0];
    // Names, tags and classes a person reads carry the markup...
    EXPECT_EQ(scene["name"].asString(), was["name"].asString() + tail);
    EXPECT_EQ(scene["classifyName"].asString(), was["classifyName"].asString() + tail);
    // The marking reaches texts nested in lists, not just the fields at the top of a scene.
    EXPECT_EQ(scene["styles"][0]["style"].asString(), was["styles"][0]["style"].asString() + tail);
    // ...addresses, numbers and flags stay as they were.
    for (const char *key : {"pic", "picture", "roomUrl", "ue4Uri", "ue4Version"})
        EXPECT_EQ(scene[key], was[key]) << key;
    EXPECT_EQ(scene["id"], was["id"]);
    EXPECT_EQ(marked["success"], plain["success"]);
    // What is not JSON is served as it is.
    auto page = client->Get("/www/banner/for/login");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body.find(tail), std::string::npos);
    EXPECT_NE(sim::switchHelp().find("--marked-texts on"), std::string::npos);
}

TEST_F(SimSwitches, ALateSceneListForOneParameterValue)
{
    std::string error;
    // The form is NAME=VALUE,MS. In turn these lack the delay, lack the name, give a delay that is
    // no number and lack the value.
    for (const char *bad : {"currentPage=1", "=1,300", "currentPage=1,x", "currentPage,300"})
        EXPECT_FALSE(sim::applySwitch(sim, "scene-list-late", bad, &error)) << bad;
    // Read as parameter currentPage, value 1, delay 3000 ms. The two requests below differ in
    // currentPage alone, so the parameter decides and not the route.
    ASSERT_TRUE(sim::applySwitch(sim, "scene-list-late", "currentPage=1,3000", &error)) << error;
    client->set_read_timeout(0, 300000);
    EXPECT_FALSE(Form("/room/api/room/sceneList", "loginId=0&pageSize=4&currentPage=1")) << "served late";
    auto other = Form("/room/api/room/sceneList", "loginId=0&pageSize=4&currentPage=2");
    ASSERT_TRUE(other) << "another page is answered at once";
    EXPECT_EQ(other->status, 200);
    EXPECT_EQ(Body(other)["result"].size(), 4u);
    EXPECT_NE(sim::switchHelp().find("--scene-list-late NAME=VALUE,MS"), std::string::npos);
}

TEST_F(SimSwitches, TheSiblingToolSetupIsThePublishedProgramUntilToldOtherwise)
{
    auto served = client->Get("/frandle/files/VRFrandle_Setup.exe");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, sim::frandleSetupProgram());
    EXPECT_EQ(served->body.rfind("#!/bin/sh\n", 0), 0u);
    // The client runs a set-up only with the digest it knows.
    EXPECT_EQ(QCryptographicHash::hash(QByteArray::fromStdString(served->body), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString(),
              ServerConfig::FrandleSetupSha256());

    std::string error;
    ASSERT_TRUE(sim::applySwitch(sim, "frandle-setup", "other", &error)) << error;
    served = client->Get("/frandle/files/VRFrandle_Setup.exe");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    // Still a script that starts the same way, but with other bytes, so its digest is not the one
    // the client knows.
    EXPECT_NE(served->body, sim::frandleSetupProgram());
    EXPECT_EQ(served->body.rfind("#!/bin/sh\n", 0), 0u);
}

TEST_F(SimSwitches, RequestRecordHoldsEveryRequestAsSent)
{
    Form("/login", "username=demo&password=demo123&from=10&token=abc");
    client->Get("/rest/pub/api/check?x=1");
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/record.jsonl").toStdString();
    ASSERT_TRUE(sim::writeRequestRecord(sim, path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and the final newline
    Json::Value first, second;
    ASSERT_TRUE(Json::Reader().parse(lines[0].toStdString(), first));
    ASSERT_TRUE(Json::Reader().parse(lines[1].toStdString(), second));
    EXPECT_EQ(first["method"].asString(), "POST");
    EXPECT_EQ(first["target"].asString(), "/login");
    // The body is recorded word for word, password included.
    EXPECT_EQ(first["body"].asString(), "username=demo&password=demo123&from=10&token=abc");
    EXPECT_EQ(second["method"].asString(), "GET");
    EXPECT_EQ(second["target"].asString(), "/rest/pub/api/check?x=1");
    EXPECT_FALSE(sim::writeRequestRecord(sim, (dir.path() + "/no/such/folder/r").toStdString()));

    // Rewritten while a script reads it: the reader keeps the whole earlier
    // record, the next one opened holds the new request, nothing is left beside it.
    QFile reader(QString::fromStdString(path));
    // Opened before the record is written again. Emptying and refilling the same file would change
    // what this handle reads, so the new record has to replace the old file as a whole.
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    client->Get("/rest/pub/api/check?x=2");
    ASSERT_TRUE(sim::writeRequestRecord(sim, path));
    // Two requests and the final newline split into three pieces; after the third request the new
    // file gives four.
    EXPECT_EQ(reader.readAll().split('\n').size(), 3);
    QFile again(QString::fromStdString(path));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll().split('\n').size(), 4);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"record.jsonl"});
}

TEST_F(SimSwitches, DemoAccountWithoutMobileNumberSignsIn)
{
    std::string token;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        auto &state = sim.area<sim::SessionState>();
        ASSERT_NE(state.findByLogin("nomobile"), nullptr);
        EXPECT_EQ(state.findByLogin("nomobile")->mobile, "");
        token = sim::loginToken(state, "nomobile");
    }
    Json::Value reply = Body(Form("/login", "username=nomobile&password=nomobile123&from=10&token=" + token));
    EXPECT_TRUE(reply["success"].asBool());
    EXPECT_EQ(reply["data"]["mobile"].asString(), "");
}

TEST_F(SimSwitches, PackagesServedBrokenOnceOrTrickling)
{
    std::string error;
    // Refused in turn: a name with a slash in it, a package that does not exist, and a delay after
    // @ that is no number.
    EXPECT_FALSE(sim::applySwitch(sim, "broken-package", "a/b.voqvr", &error));
    EXPECT_FALSE(sim::applySwitch(sim, "trickle-package", "none.voqvr", &error));
    EXPECT_FALSE(sim::applySwitch(sim, "trickle-package", "scene_1_v1.voqvr@x", &error));
    ASSERT_TRUE(sim::applySwitch(sim, "broken-package", "scene_4_v1.voqvr", &error)) << error;
    auto broken = client->Get("/static/scenes/scene_4_v1.voqvr");
    ASSERT_TRUE(broken);
    // The damaged package comes with a normal 200, so the status does not give the damage away.
    // The next request gets the real file, because the fault is used up.
    EXPECT_EQ(broken->status, 200);
    EXPECT_EQ(broken->body, std::string(4096, 'x'));
    auto whole = client->Get("/static/scenes/scene_4_v1.voqvr");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_GT(whole->body.size(), 1000u);

    // Trickling serves the very bytes a later range comes from.
    ASSERT_TRUE(sim::applySwitch(sim, "trickle-package", "scene_1_v1.voqvr@0", &error)) << error;
    auto slow = client->Get("/static/scenes/scene_1_v1.voqvr");
    ASSERT_TRUE(slow);
    ASSERT_GT(slow->body.size(), 2000u);
    // The first request used the switch up, so this one is an ordinary resume: 206 with the bytes
    // from offset 1000 on.
    auto rest = client->Get("/static/scenes/scene_1_v1.voqvr", {{"Range", "bytes=1000-"}});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->body, slow->body.substr(1000));
    // A resume that trickles (the switch twice) is answered whole, from its
    // first byte, as its 200 says.
    ASSERT_TRUE(sim::applySwitch(sim, "trickle-package", "scene_1_v1.voqvr@0", &error)) << error;
    // Same range as before, but the switch is set again. The range is ignored, so a client must
    // start over and not append this body to the 1000 bytes it has.
    auto again = client->Get("/static/scenes/scene_1_v1.voqvr", {{"Range", "bytes=1000-"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_FALSE(again->has_header("Content-Range"));
    EXPECT_EQ(again->body, slow->body);
    EXPECT_NE(sim::switchHelp().find("--trickle-package NAME[@MS]"), std::string::npos);
}

TEST_F(SimSwitches, LargePackagesAreBuiltOnTheDiskAndReadFromThere)
{
    std::string error;
    // The value is ID=MIB. Refused are a missing size, an id that is not a number, id 0, sizes
    // below 1 and, with 99999, a scene that does not exist.
    for (const char *bad : {"", "1", "x=3", "0=3", "1=0", "1=-3", "99999=3"})
        EXPECT_FALSE(sim::applySwitch(sim, "large-package", bad, &error)) << bad;
    ASSERT_TRUE(sim::applySwitch(sim, "large-package", "2=3", &error)) << error;
    std::string uri;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        // Setting the switch also changes the scene's own address, so the scene list leads a
        // client to the large file.
        uri = sim.area<sim::RuntimeState>().scenes.at(2).ue4Uri;
    }
    EXPECT_EQ(uri, sim.origin() + "/static/scenes/scene_2_large.voqvr");
    auto whole = client->Get("/static/scenes/scene_2_large.voqvr");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    // 3u << 20 is 3145728 bytes. The archive must be larger than its 3 MiB of content, so the
    // content may not shrink when packed.
    ASSERT_GT(whole->body.size(), 3u << 20);
    EXPECT_EQ(whole->body.substr(0, 6), std::string(ScenePackageBuilder::kServedHead, 6));
    auto rest = client->Get("/static/scenes/scene_2_large.voqvr", {{"Range", "bytes=1000-"}});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->status, 206);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes of binary data on a
    // failure.
    EXPECT_TRUE(rest->body == whole->body.substr(1000));

    // With the signature written back it unpacks with the pass phrase into
    // the player package of the size asked for.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string archive = dir.path().toStdString() + "/p.7z";
    {
        QFile file(QString::fromStdString(archive));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These six bytes are the 7z signature; the body follows from byte 6 on, so the length
        // stays the same.
        file.write(QByteArray::fromHex("377ABCAF271C"));
        file.write(whole->body.data() + 6, qint64(whole->body.size() - 6));
    }
    // The pass phrase is passed apart from the arguments, with a newline, as if typed at a prompt.
    // Exit code 0 means that 7z unpacked without an error.
    ASSERT_EQ(SevenZipRunner::Run({"x", "-y", "-o" + dir.path().toStdString() + "/out", archive}, std::string(),
                                  nullptr, ServerConfig::ScenePackagePassphrase() + "\n"),
              0);
    EXPECT_EQ(QFile(dir.path() + "/out/scene_2_large.pak").size(), qint64(3) << 20);

    // The folder it was built in goes with the server.
    std::string folder;
    {
        // A second server in its own block: it is destroyed at the closing brace, while folder,
        // declared outside, keeps the path for the checks after it.
        sim::PlatformSim other;
        other.loadDemoData();
        ASSERT_TRUE(sim::putLargeScenePackage(other, 1, 1000, &error)) << error;
        // Declared after the server, so it is destroyed first and the mutex is free before the
        // server goes.
        std::lock_guard<std::recursive_mutex> guard(other.lock());
        folder = other.area<sim::StaticFilesState>().onDisk.at("/static/scenes/scene_1_large.voqvr");
        EXPECT_TRUE(QFile::exists(QString::fromStdString(folder)));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder)));
    // folder holds the path of the file; path() gives the directory around it, which must be gone
    // as well.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QString::fromStdString(folder)).path()));
    EXPECT_NE(sim::switchHelp().find("--large-package ID=MIB"), std::string::npos);
}

TEST_F(SimSwitches, PackagesWithEscapedNamesAreServedUnderTheirDecodedNames)
{
    std::string uri41, uri42;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        uri41 = sim.area<sim::RuntimeState>().scenes.at(41).ue4Uri;
        uri42 = sim.area<sim::RuntimeState>().scenes.at(42).ue4Uri;
    }
    EXPECT_NE(uri41.find("/static/scenes/My%20Scene%2041.voqvr"), std::string::npos);
    // The escapes stand for UTF-8 bytes, three to a character here: %E6%B5%B7 is the first one.
    EXPECT_NE(uri42.find("/static/scenes/%E6%B5%B7%E8%BE%B9%E5%AE%A2%E5%8E%85_42.voqvr"), std::string::npos);
    for (const char *path : {"/static/scenes/My%20Scene%2041.voqvr",
                             "/static/scenes/%E6%B5%B7%E8%BE%B9%E5%AE%A2%E5%8E%85_42.voqvr"}) {
        // The escaped path is what gets asked for, so the server must decode it to find a file
        // kept under its plain name.
        auto res = client->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_GT(res->body.size(), 1000u) << path;
    }
}

// The stand-in program loads the project page's demo after the common one:
// it adds its shared scenes and replaces none of the library's, so the
// library's packages with escaped addresses stay as the download walk wants.
TEST_F(SimSwitches, TheProjectPageDemoAddsScenesAndReplacesNone)
{
    // Scene id to name and address, copied because loading works on the live scenes.
    std::map<int, std::pair<std::string, std::string>> before;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        for (const auto &entry : sim.area<sim::RuntimeState>().scenes)
            before[entry.first] = {entry.second.name, entry.second.ue4Uri};
    }
    sim::loadProjectPageDemoData(sim);
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        const auto &scenes = sim.area<sim::RuntimeState>().scenes;
        // Goes through the old scenes alone: extra ones are allowed, changed or missing ones are
        // not.
        for (const auto &old : before) {
            auto now = scenes.find(old.first);
            ASSERT_NE(now, scenes.end()) << old.first;
            EXPECT_EQ(now->second.name, old.second.first) << old.first;
            EXPECT_EQ(now->second.ue4Uri, old.second.second) << old.first;
        }
    }
    EXPECT_NE(before.at(41).second.find("/static/scenes/My%20Scene%2041.voqvr"), std::string::npos);

    // The designer sees the brand's demo share and the three added ones.
    const Json::Value body = Body(Form("/room/api/roomShare/shareList", "userId=1001&pageSize=8"));
    ASSERT_EQ(body["result"].size(), 4u);
    EXPECT_EQ(body["result"][0]["id"], 31);
    for (Json::ArrayIndex i = 1; i < 4; ++i) {
        const int id = body["result"][i]["id"].asInt();
        // An id known before the loading would mean that a library scene had been replaced.
        EXPECT_EQ(before.count(id), 0u) << id;
        EXPECT_EQ(body["result"][i]["name"].asString().rfind("品牌样板·", 0), 0u) << id;
    }
}

TEST_F(SimSwitches, PublishUpdateReachesBothChecksAndShowcaseAddsPanoramas)
{
    // Four and six numbers are taken, three and seven are not, and one part that is no number
    // spoils the whole.
    const struct { const char *value; bool ok; } values[] = {
        {"1.1.7.7", true}, {"2.0.0.0.1.3", true}, {"1.1.7", false}, {"1.1.7.7.0.0.1", false}, {"1.x.7.7", false}, {"", false},
    };
    for (const auto &v : values) {
        std::string error;
        EXPECT_EQ(sim::applySwitch(sim, "publish-update", v.value, &error), v.ok) << v.value;
    }
    // The last good one stands, in the start-up check and in the help page's check.
    const Json::Value published = Body(Form("/rest/pub/published/", "name=&ver=117600"));
    // Four values were refused after 2.0.0.0.1.3 and left it in place. Major is its first number,
    // 2, and MinorRevision its last, 3.
    ASSERT_EQ(published["standAloneVersion"].size(), 1u);
    EXPECT_EQ(published["standAloneVersion"][0]["ver"]["Major"].asInt(), 2);
    EXPECT_EQ(published["standAloneVersion"][0]["ver"]["MinorRevision"].asInt(), 3);
    const Json::Value check = Body(client->Get("/rest/pub/api/check"));
    EXPECT_EQ(check["status"].asInt(), 200);
    EXPECT_EQ(check["standAloneVersion"], published["standAloneVersion"]);
    // The scripts' admin route does the same while the stand-in runs.
    auto res = client->Post("/simadmin/publish", "version=1.1.7.8", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(Body(client->Get("/rest/pub/api/check"))["standAloneVersion"][0]["ver"]["Revision"].asInt(), 8);
    res = client->Post("/simadmin/publish", "version=bad", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);

    std::string error;
    // 0 is refused here, although slow-login takes it as a delay.
    EXPECT_FALSE(sim::applySwitch(sim, "panorama-showcase", "0", &error));
    ASSERT_TRUE(sim::applySwitch(sim, "panorama-showcase", "17", &error)) << error;
}

} // namespace
