#include "platform-sim/RuntimeState.h"
#include "platform-sim/UserCenterSceneRoutes.h"
#include "support/SimRoutesTest.h"

#include <gtest/gtest.h>

// The stand-in's routes for the user centre's road: a scene changed behind
// the client's back (off sale, deleted) and a package whose
// next download breaks off half-way.
namespace {

using UserCenterSceneRoutes = SimRoutesTest;

} // namespace

TEST_F(UserCenterSceneRoutes, ASceneChangedBehindTheClientsBack)
{
    struct Case {
        const char *form;
        int status;
        int sceneStatus;
        int isDeleted;
        bool newPackage;
    };
    // Each row has its own id, so no row sees a change made by another. The last three columns
    // count only for the two rows with 200, as the loop goes on to the next row after a refusal.
    const Case cases[] = {
        {"id=1&change=offsale", 200, 1, 0, false},
        {"id=2&change=deleted", 200, 0, 1, false},
        {"id=3&change=newpackage", 404, 0, 0, false},
        {"id=4&change=other", 404, 0, 0, false},
        {"id=99999&change=offsale", 404, 0, 0, false},
        {"id=x&change=offsale", 404, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        std::string before;
        {
            std::lock_guard<std::recursive_mutex> guard(sim.lock());
            // Dropping "id=" leaves the number first, and atoi stops at the "&":
            // "id=2&change=deleted" gives 2, "id=x" gives 0. Some ids name no scene, hence find
            // here; at is used only after a 200.
            auto it = sim.area<sim::RuntimeState>().scenes.find(atoi(std::string(c.form).substr(3).c_str()));
            if (it != sim.area<sim::RuntimeState>().scenes.end())
                before = it->second.ue4Uri;
        }
        const auto res = Form("/simadmin/scene-change", c.form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (c.status != 200)
            continue;
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        const sim::SimScene &scene =
            sim.area<sim::RuntimeState>().scenes.at(atoi(std::string(c.form).substr(3).c_str()));
        EXPECT_EQ(scene.status, c.sceneStatus);
        EXPECT_EQ(scene.isDeleted, c.isDeleted);
        EXPECT_EQ(scene.ue4Uri != before, c.newPackage);
    }
}

TEST_F(UserCenterSceneRoutes, ThePackageBreaksOffOnce)
{
    const std::string path = "/static/scenes/scene_1_v1.voqvr";
    client->set_read_timeout(120, 0);
    const auto whole = client->Get(path.c_str());
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);
    // A path out of the folder, an empty name and an unknown package are refused before the real
    // break is asked for.
    for (const char *form : {"name=../x", "name=", "name=nothing.voqvr"}) {
        SCOPED_TRACE(form);
        const auto refused = Form("/simadmin/break-package", form);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 404);
    }
    const auto res = Form("/simadmin/break-package", "name=scene_1_v1.voqvr");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const auto broken = client->Get(path.c_str());
    // A broken download may reach the client as an error or as a short body; either will do.
    EXPECT_TRUE(!broken || broken->body.size() < whole->body.size()) << "the next download breaks off";
    const auto again = client->Get(path.c_str());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, whole->body) << "only once";
}
