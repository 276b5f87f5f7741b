#include "platform-sim/CollectionState.h"
#include "platform-sim/ModelLibraryState.h"
#include "support/SimRoutesTest.h"

#include <gtest/gtest.h>

// The model web site's detail page that the item detail popup shows beside
// the big picture, checked with a plain HTTP client against the demo data.
namespace {

class ModelDetailRoutes : public SimRoutesTest
{
};

TEST_F(ModelDetailRoutes, AModelsPageNamesItsFilesPriceAndUploader)
{
    {
        // A paid library model with a 3ds Max file only.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        sim::SimLibraryModel lamp;
        lamp.id = 9901;
        lamp.name = "台灯 <A&B>";
        lamp.maxModel = "/static/models/9901.zip";
        lamp.isFree = 1;
        lamp.price = 20;
        lamp.ownerId = 1001;
        sim.area<sim::ModelLibraryState>().models[lamp.id] = lamp;
    }
    const struct
    {
        const char *target;
        int status;
        std::vector<std::string> has;      // texts the page must hold
        std::vector<std::string> hasNot;   // and must not
    } cases[] = {
        // The albums' table 8009: SketchUp file only, free, a narrow column.
        {"/www/detail?id=8009&singleSide=true", 200,
         {"茶几", "class=\"narrow\"", "<dd id=\"formats\">SKP</dd>", "<dd id=\"price\">免费</dd>", "<dd>8009</dd>"},
         {"class=\"wide\"", "MAX"}},
        // The library's chair 701: SketchUp and a zipped 3ds Max file.
        {"/www/detail?id=701&singleSide=true", 200, {"<dd id=\"formats\">SKP / MAX</dd>"}, {"UE4"}},
        // Without singleSide the wide layout.
        {"/www/detail?id=701", 200, {"class=\"wide\""}, {"class=\"narrow\""}},
        // Points and an escaped name.
        {"/www/detail?id=9901&singleSide=true", 200,
         {"台灯 &lt;A&amp;B&gt;", "<dd id=\"formats\">MAX</dd>", "<dd id=\"price\">20 积分</dd>", "用户 1001"},
         {"<A&B>"}},
        // Unknown, missing and malformed ids: the site's not-found page.
        {"/www/detail?id=424242&singleSide=true", 404, {"该模型不存在或已下架。"}, {"<dl>"}},
        {"/www/detail?singleSide=true", 404, {"该模型不存在或已下架。"}, {}},
        {"/www/detail?id=8009x&singleSide=true", 404, {"该模型不存在或已下架。"}, {"茶几"}},
        {"/www/detail?id=-8009", 404, {"该模型不存在或已下架。"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        const auto res = client->Get(c.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_NE(res->get_header_value("Content-Type").find("text/html"), std::string::npos);
        for (const std::string &text : c.has)
            EXPECT_NE(res->body.find(text), std::string::npos) << text;
        for (const std::string &text : c.hasNot)
            EXPECT_EQ(res->body.find(text), std::string::npos) << text;
    }
}

} // namespace
