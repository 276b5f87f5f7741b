// The stand-in's update check, spoken to with a plain HTTP client: it refuses
// what a real server refuses, and answers with the package it was told to
// publish, whose files it serves with their MD5.

#include "platform-sim/PlatformSim.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/UpdateRoutes.h"
#include "platform/archives/ZipLibrary.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>

namespace {

class UpdateRoutes : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sim.start(0)); }

    // The type is a parameter so that a test can send a well-formed body under the wrong one.
    httplib::Result post(const std::string &body, const char *type = "application/x-www-form-urlencoded")
    {
        httplib::Client c("127.0.0.1", sim.port());
        c.set_read_timeout(5, 0);
        return c.Post("/rest/pub/published/", body, type);
    }

    static Json::Value parse(const std::string &text)
    {
        Json::Value v;
        Json::Reader().parse(text, v);
        return v;
    }

    sim::PlatformSim sim;
};

TEST_F(UpdateRoutes, RefusesMalformedChecks)
{
    // Each row breaks one thing: the type, a missing name, a missing version, a version with dots,
    // an empty version. An empty name is no fault, as the next test gets its answer with one, so
    // the first row can only be refused for its type.
    const struct
    {
        const char *body;
        const char *type;
    } bad[] = {
        {"name=&ver=117600", "application/json"},
        {"ver=117600", "application/x-www-form-urlencoded"},
        {"name=a", "application/x-www-form-urlencoded"},
        {"name=a&ver=1.1.7.6", "application/x-www-form-urlencoded"},
        {"name=a&ver=", "application/x-www-form-urlencoded"},
    };
    for (const auto &b : bad) {
        auto res = post(b.body, b.type);
        ASSERT_TRUE(res) << b.body;
        EXPECT_EQ(res->status, 400) << b.body;
    }
    httplib::Client c("127.0.0.1", sim.port());
    auto get = c.Get("/rest/pub/published/");
    ASSERT_TRUE(get);
    // Only a success is ruled out here; which refusal a GET gets is left open.
    EXPECT_NE(get->status, 200);
}

TEST_F(UpdateRoutes, AnswersThePublishedPackageAndServesItsFiles)
{
    sim::publishUpdate(sim, 1, 1, 7, 7, 0, 0, "notes");
    auto res = post("name=a&b=c&ver=117600");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const Json::Value reply = parse(res->body);
    // Checked before the index below, since the JSON library does not accept an index into a
    // string or a number.
    ASSERT_TRUE(reply["standAloneVersion"].isArray());
    ASSERT_EQ(reply["standAloneVersion"].size(), 1u);
    // A key missing from a const value reads as null, and null as the number 0. The numbers
    // expected here are not 0, so a missing field fails as a wrong one does.
    const Json::Value &p = reply["standAloneVersion"][0];
    EXPECT_EQ(p["ver"]["Major"].asInt(), 1);
    EXPECT_EQ(p["ver"]["Revision"].asInt(), 7);
    EXPECT_EQ(p["exterDesc"].asString(), "notes");
    ASSERT_EQ(p["files"].size(), 2u);
    // The account with "&" and "=" arrives split as any form would be.
    EXPECT_EQ(sim.requestsTo("/rest/pub/published/").back().param("name"), "a");

    httplib::Client c("127.0.0.1", sim.port());
    for (const Json::Value &file : p["files"]) {
        const std::string url = file["url"].asString();
        // The path alone is kept, from "/static/" on, because the client already has its host and
        // port. A url without that part makes substr throw, which fails the test.
        const std::string path = url.substr(url.find("/static/"));
        auto got = c.Get(path.c_str());
        ASSERT_TRUE(got) << path;
        EXPECT_EQ(got->status, 200) << path;
        EXPECT_EQ(sim::md5HexUpper(got->body), file["MD5"].asString()) << path;
        EXPECT_EQ(file["MD5"].asString().size(), 32u);
    }

    sim::withdrawUpdate(sim);
    res = post("name=&ver=117600");
    ASSERT_TRUE(res);
    // With nothing published the list is empty, and the check itself is still answered.
    EXPECT_EQ(parse(res->body)["standAloneVersion"].size(), 0u);

    {
        // The server answers on threads of its own, so its state is changed under its lock. The
        // block ends before the next post: a handler that needs the lock would otherwise wait for
        // this thread while this thread waits for the answer, and a recursive mutex helps only the
        // thread that holds it.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        // Sent as it stands in place of the built answer, so a test can give a client a reply of
        // the wrong shape, here a "ver" that is text and not an object.
        sim.area<sim::UpdateState>().rawReply = "{\"standAloneVersion\":[{\"ver\":\"x\"}]}";
    }
    res = post("name=&ver=117600");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "{\"standAloneVersion\":[{\"ver\":\"x\"}]}");
}

TEST_F(UpdateRoutes, PublishedPackagesAreRealZipsAndTheInstallerRecordsHowItRan)
{
    sim::publishUpdate(sim, 1, 1, 7, 7, 0, 0, "notes");
    const std::vector<sim::UpdatePackageFile> files = sim::updateFiles(sim);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].fileRelativePath, "VOQVR_patch_1.1.7.7.zip");
    EXPECT_EQ(files[1].fileRelativePath, "VOQVR_setup_1.1.7.7.zip");
    // The same version gives the same bytes, so its MD5 can be known ahead.
    EXPECT_EQ(files[1].content, sim::installerPackage("1.1.7.7").content);

    QTemporaryDir dir;
    const QString patch = dir.path() + "/patch", setup = dir.path() + "/setup";
    for (const auto &f : {std::make_pair(files[0], patch), std::make_pair(files[1], setup)}) {
        // Both packages go through the same file name. Truncate keeps the tail of a longer first
        // zip out of the second, and the close writes out what is buffered before the library
        // opens the file by name.
        QFile zip(dir.path() + "/p.zip");
        ASSERT_TRUE(zip.open(QIODevice::WriteOnly | QIODevice::Truncate));
        zip.write(f.first.content.data(), qint64(f.first.content.size()));
        zip.close();
        ASSERT_NE(ZipLibrary::Loaded()->ZipExtract(zip.fileName(), f.second), 0) << f.first.fileRelativePath;
    }
    EXPECT_EQ(TreeOf(patch), (QStringList{"lib", "lib/voq_patch.so", "readme_1.1.7.7.txt"}));
    // The mode bits must survive packing and unpacking; the installer below could not be started
    // without them.
    EXPECT_TRUE(QFileInfo(patch + "/lib/voq_patch.so").isExecutable());
    EXPECT_EQ(TreeOf(setup), QStringList{"Setup"});

    // The installer appends its arguments and its working folder to setup.log beside it.
    QProcess installer;
    installer.setWorkingDirectory(dir.path());
    // The arguments go to the program as a list, with no shell between, so "two words" is a single
    // argument. The log joins them with spaces, so it shows their order but not where one ends.
    installer.start(setup + "/Setup", {"/VERYSILENT", "two words"});
    ASSERT_TRUE(installer.waitForFinished(30000));
    EXPECT_EQ(installer.exitCode(), 0);
    // The working folder is the parent of the setup folder, so finding the log here shows that it
    // follows the installer's own place and not the folder it was started in.
    EXPECT_EQ(ReadBytes(setup + "/setup.log"), "/VERYSILENT two words\n" + QFile::encodeName(dir.path()) + "\n");
}

} // namespace
