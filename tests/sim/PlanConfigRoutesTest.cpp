/*
 * Checks that the plan configurations named by the demo scenes can be fetched and that the files
 * they name are served. The test reads configuration URLs from the simulator's state, gets the
 * JSON over HTTP, and turns the Base64 members into GBK bytes, then UTF-8, then JSON. File URLs
 * found inside that JSON are requested in turn and their body sizes compared with the ids. The
 * second test reads plans served as plain GBK JSON, without the Base64 step.
 */
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RuntimeState.h"
#include "support/SimRoutesTest.h"

#include <QByteArray>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>

#include <string>

// The demo scenes' plan configurations and the material and mesh files they
// name, as the client fetches them after a scene's package.
namespace {

using PlanConfigRoutes = SimRoutesTest;

// GBK bytes as UTF-8 (the plans are GBK, as the client reads them).
std::string FromGbk(const std::string &bytes)
{
    return QTextCodec::codecForName("GBK")->toUnicode(QByteArray::fromStdString(bytes)).toStdString();
}

Json::Value ParseGbk(const std::string &bytes)
{
    Json::Value v;
    // EXPECT is used because gtest's ASSERT macros only work in functions returning void. After a
    // parse failure the caller still gets a value, and its own size checks then fail too.
    EXPECT_TRUE(Json::Reader().parse(FromGbk(bytes), v)) << bytes;
    return v;
}

Json::Value ParseBase64(const std::string &text)
{
    return ParseGbk(QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString());
}

TEST_F(PlanConfigRoutes, StandardScenesPointAtTheirConfigurationsWhoseFilesAreServed)
{
    std::string config21;
    std::string config22;
    {
        // Copying the URLs in a small scope releases the lock before the first request, so a
        // handler that needs it is not kept waiting.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        config21 = sim.area<sim::RuntimeState>().scenes[21].configUrl;
        config22 = sim.area<sim::RuntimeState>().scenes[22].configUrl;
    }
    ASSERT_EQ(config21, sim.origin() + "/static/plans/std_21.json?v=2");
    ASSERT_EQ(config22, sim.origin() + "/static/plans/std_22.json");

    Json::Value config = Body(client->Get("/static/plans/std_21.json"));
    ASSERT_TRUE(config["NB"].isString());
    const Json::Value standard = ParseBase64(config["NB"].asString());
    ASSERT_EQ(standard["materialList"].size(), 2u);
    ASSERT_EQ(standard["actorList"].size(), 2u);
    EXPECT_EQ(standard["materialList"][1]["downloadUrl"].asString(),
              sim.origin() + "/static/materials/nb/tile.jpg?v=3");
    EXPECT_EQ(standard["materialList"][0]["name"].asString(), "材质201");
    const Json::Value tool = ParseBase64(config["FR"].asString());
    ASSERT_EQ(tool["materialList"].size(), 2u);  // 12 and 15; 0 and the empty part left out
    EXPECT_EQ(tool["lightList"][1]["iesTexture"].asInt(), 77);
    EXPECT_EQ(tool["lightList"][0]["name"].asString(), "筒灯");
    EXPECT_EQ(Body(client->Get("/static/plans/std_22.json"))["FR"].asString(), "");

    // Every named file is there, the one with a query too.
    for (const Json::Value &list : {standard["materialList"], standard["actorList"]}) {
        for (const Json::Value &file : list) {
            const std::string url = file["downloadUrl"].asString();
            // Cutting off the origin leaves the path and its query, as in
            // /static/materials/nb/tile.jpg?v=3.
            auto res = client->Get(url.substr(sim.origin().size()).c_str());
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 200) << url;
            // The size depends on the id, so a mixed-up file shows: id 201 must give 3201 bytes.
            EXPECT_EQ(res->body.size(), 3000u + file["id"].asUInt()) << url;
        }
    }
}

TEST_F(PlanConfigRoutes, SiblingToolPlansAndTheirMaterialsAreServed)
{
    const Json::Value plan = ParseGbk(client->Get("/static/plans/601.json")->body);
    ASSERT_EQ(plan["materialList"].size(), 2u);
    EXPECT_EQ(plan["materialList"][0]["id"].asInt(), 12);
    EXPECT_EQ(plan["materialList"][0]["name"].asString(), "白橡木地板");
    EXPECT_EQ(plan["lightList"].size(), 2u);
    EXPECT_EQ(ParseGbk(client->Get("/static/plans/603.json")->body)["materialList"].size(), 0u);
    auto light = client->Get("/static/materials/77.ies");
    ASSERT_TRUE(light);
    EXPECT_EQ(light->status, 200);
    // Light 77 must be 2048 + 77 = 2125 bytes long.
    EXPECT_EQ(light->body.size(), 2048u + 77u);
}

} // namespace
