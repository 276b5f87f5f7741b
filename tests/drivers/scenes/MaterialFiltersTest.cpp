// The material centre's vocabulary: the filter loads of a plain and a brand
// account, the category tree, the name lookups of the upload forms, the tag
// cache with its icons, and the hub's session steps that load them.
#include "app/AppPaths.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/AllDataDriverManager.h"
#include "data/transfers/TransferTestSupport.h"
#include "drivers/scenes/MaterialTestSupport.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "platform-sim/FileRoutes.h"
#include "store/LocalStoreDataDriver.h"
#include "support/PictureLoads.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "support/ProgramLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

// The finishes expected under key 203. They are there even when every list request fails, so they
// do not depend on a reply. The comparison is by text, so blanks and order count.
const char kFinishes[] = "[{\"id\": 1, \"name\": \"高亮\"}, {\"id\": 2, \"name\": \"哑光\"}, {\"id\": 3, \"name\": \"普通\"}]";

// One entry as the category list serves it. A parent of 0 puts the category at the top level;
// types becomes the type of the menu node.
Json::Value Category(int id, const char *name, int parent, int types = 0)
{
    Json::Value c;
    c["id"] = id;
    c["name"] = name;
    c["parent"] = parent;
    c["types"] = types;
    return c;
}

// "id(name)[children]" of a node's children, in order: "1[3,4],2".
std::string Outline(const MenuItemDataModel *node)
{
    std::list<MenuItemDataModel *> children;
    node->GetChildren(children);
    std::string out;
    for (const MenuItemDataModel *child : children) {
        if (!out.empty())
            out += ",";
        // Only the id is written, and brackets only for a node that has children, where the
        // recursion goes one level down. Category 1 with the children 3 and 4, and 7 below 3,
        // gives "1[3[7],4]".
        out += std::to_string(child->GetId());
        if (child->HasChildren())
            out += "[" + Outline(child) + "]";
    }
    return out;
}

class MaterialFilters : public MaterialDriverTest
{
protected:
    void SetCategories(const Json::Value &list)
    {
        With<sim::MaterialState>([&](sim::MaterialState &s) { s.categories = list; });
    }
    std::string StyledReply(const std::function<Json::Value(sim::PlatformSim &)> &take)
    {
        std::lock_guard<std::recursive_mutex> guard(Sim().lock());
        return ThisJsonCommon::Styled(take(Sim()));
    }
};

TEST_F(MaterialFilters, EachLoadStepStandsOnItsOwn)
{
    const std::string styles = StyledReply([](sim::PlatformSim &s) { return s.area<sim::CatalogueState>().styles; });
    const std::string categories =
        StyledReply([](sim::PlatformSim &s) { return s.area<sim::MaterialState>().categories; });
    const std::string spaces =
        StyledReply([](sim::PlatformSim &s) { return s.area<sim::MaterialState>().brandSpaces[7]; });
    // Each step ties an address to the key its text is stored under. The text members point at the
    // three strings above, which have to outlive the table.
    const struct Step
    {
        std::string path;
        int key;
        const std::string *text;
    } steps[] = {
        {"style/api/list", 200, &styles}, {"category/api/list/v2", 202, &categories}, {"brand/api/spaces", 204, &spaces}};
    const std::vector<std::pair<const char *, sim::Fault>> kinds = {
        {"500", StatusFault(500, "{\"detail\": \"boom\"}")}, {"not JSON", NotJsonFault()}};

    for (const bool brand : {false, true}) {
        if (brand)
            SignInBrand();
        else
            SignInDesigner();
        for (const auto &kind : kinds) {
            // Nothing failing, each step failing alone, every step failing.
            std::vector<std::vector<std::string>> rows = {{}};
            // With the empty row and the row for all steps this makes 5 rows. Two kinds of failure
            // and two accounts turn them into 20 loads.
            for (const Step &step : steps)
                rows.push_back({step.path});
            rows.push_back({steps[0].path, steps[1].path, steps[2].path});
            for (const auto &failing : rows) {
                std::string label = std::string(brand ? "brand" : "plain") + " " + kind.first + ":";
                for (const auto &path : failing)
                    label += " " + path;
                SCOPED_TRACE(label);
                // A failed step leaves the stored text as it was, so only a new driver can show an
                // empty text for it.
                driver = std::make_unique<Voq_VR_DataDriver>();
                Sim().clearRequests();
                // A plain account never asks for the spaces, so a fault set for that address stays
                // unused. It has to be removed before it reaches the brand account's rows.
                Sim().clearFaults();
                for (const auto &path : failing)
                    Sim().addFault(Rest(path), kind.second);

                bool anyGood = false;
                const bool result = driver->ApiGetMaterialFilters();
                for (const Step &step : steps) {
                    // Key 204, the spaces, is asked only for a brand account. For a plain one the
                    // step counts as not good, whether or not a fault was set for it.
                    const bool asked = step.key != 204 || brand;
                    const bool good = asked && std::find(failing.begin(), failing.end(), step.path) == failing.end();
                    anyGood = anyGood || good;
                    EXPECT_EQ(FilterText(step.key), good ? *step.text : std::string()) << step.key;
                    EXPECT_EQ(Sim().hits(Rest(step.path)), asked ? 1 : 0) << step.path;
                    if (asked) {
                        EXPECT_EQ(Last(Rest(step.path)).target, Rest(step.path));
                    }
                }
                // One good step is enough for success. The load returns false only when every step
                // that was asked failed.
                EXPECT_EQ(result, anyGood);
                EXPECT_EQ(FilterText(203), kFinishes);
                // The tree has a root even when the category list failed, so callers get a node
                // without children instead of null.
                ASSERT_NE(driver->GetMatCtgRoot(), nullptr);
            }
        }
    }
}

TEST_F(MaterialFilters, ALaterFailureKeepsWhatAnEarlierLoginStored)
{
    SignInBrand();
    ASSERT_TRUE(driver->ApiGetMaterialFilters());
    const std::string spaces = FilterText(204);
    ASSERT_NE(spaces, "");
    // A plain account does not ask for spaces and leaves the brand's list.
    SignInDesigner();
    // The style step fails while the categories still load, so the call as a whole succeeds. The
    // style text checked below is the one from the brand's login.
    Sim().addFault(Rest("style/api/list"), NotJsonFault());
    ASSERT_TRUE(driver->ApiGetMaterialFilters());
    EXPECT_EQ(Sim().hits(Rest("brand/api/spaces")), 0);
    EXPECT_EQ(FilterText(204), spaces);
    EXPECT_NE(FilterText(200), "");
}

TEST_F(MaterialFilters, AMemberOfAnotherTypeFailsItsStepOnly)
{
    // These replies are well-formed JSON with a good status, so only the check of the members can
    // refuse them: ids as text, a name as number, an object in place of the array, or an entry
    // that is no object.
    SignInDesigner();
    const struct
    {
        const char *path;
        const char *body;
        int key;
    } cases[] = {
        {"style/api/list", "[{\"id\": \"1\", \"name\": \"现代\"}]", 200},
        {"style/api/list", "[{\"id\": 1, \"name\": 5}]", 200},
        {"style/api/list", "{\"id\": 1}", 200},
        {"category/api/list/v2", "[{\"id\": 1, \"name\": \"墙面\", \"parent\": \"0\", \"types\": 0}]", 202},
        {"category/api/list/v2", "[{\"id\": 1, \"name\": \"墙面\", \"parent\": 0, \"types\": [0]}]", 202},
        {"category/api/list/v2", "[7]", 202},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        driver = std::make_unique<Voq_VR_DataDriver>();
        Sim().clearFaults();
        Sim().addFault(Rest(c.path), BodyFault(c.body));
        // Lines still waiting are written out before the log file is removed. Otherwise a message
        // of the previous case could land in the new file and satisfy the check below.
        FlushProgramLog();
        QFile::remove(UserDataDir + "LOG_TEXT/test_log.pk");
        EXPECT_TRUE(driver->ApiGetMaterialFilters());  // the other step succeeded
        EXPECT_EQ(FilterText(c.key), "");
        EXPECT_TRUE(LogText().contains(QString("%1 of another shape").arg(c.path)));
        // The other list, 202 for a bad 200 and the reverse, has to be stored as usual.
        EXPECT_NE(FilterText(c.key == 200 ? 202 : 200), "");
    }
    // The category names were not touched by a refused list.
    driver = std::make_unique<Voq_VR_DataDriver>();
    ASSERT_TRUE(driver->ApiGetMaterialFilters());
    // The first entry names a new category and the second has a text as id. Nothing of such a list
    // is taken, not even the entry ahead of the bad one.
    Sim().addFault(Rest("category/api/list/v2"), BodyFault("[{\"id\": 9, \"name\": \"新\"}, {\"id\": \"x\"}]"));
    driver->ApiGetMaterialFilters();
    EXPECT_EQ(driver->GetParentCategoryName("涂料"), "墙面");
    EXPECT_EQ(driver->GetParentCategoryName("新"), "");
}

TEST_F(MaterialFilters, TheCategoryTree)
{
    SignInDesigner();
    Json::Value nesting(Json::arrayValue);
    for (const Json::Value &c : {Category(1, "墙面", 0), Category(3, "涂料", 1, 2), Category(7, "内墙漆", 3),
                                 Category(2, "地面", 0), Category(4, "壁纸", 1)})
        nesting.append(c);
    Json::Value unknownParent = nesting;
    // Category 99 is not in the list, so 8 has no place in the tree, and neither has its child 9.
    // Both are left out silently; this is not logged as a cycle.
    unknownParent.append(Category(8, "孤儿", 99));
    unknownParent.append(Category(9, "孤儿之子", 8));
    Json::Value idZero(Json::arrayValue);
    // 0 is also the root's id. The entry with id 0 would be its own parent, so it is left out and
    // logged, while category 5 with parent 0 still hangs below the root.
    for (const Json::Value &c : {Category(0, "零", 0), Category(1, "墙面", 0), Category(5, "零之子", 0)})
        idZero.append(c);
    Json::Value repeated(Json::arrayValue);
    // The second entry with id 5 would sit below 6, which already sits below 5. It is dropped to
    // keep the tree finite, and 5 stays where its first entry put it.
    for (const Json::Value &c : {Category(5, "甲", 0), Category(6, "乙", 5), Category(5, "甲二", 6), Category(2, "丙", 0)})
        repeated.append(c);
    Json::Value selfParent(Json::arrayValue);
    for (const Json::Value &c : {Category(1, "墙面", 0), Category(1, "墙面二", 1)})
        selfParent.append(c);

    const struct
    {
        const char *label;
        Json::Value list;
        std::string outline;
        bool logsCycle;
    } cases[] = {
        {"nesting in list order", nesting, "1[3[7],4],2", false},
        {"unknown parent", unknownParent, "1[3[7],4],2", false},
        {"id 0", idZero, "1,5", true},
        {"repeated id", repeated, "5[6],2", true},
        {"own parent", selfParent, "1", true},
        {"empty", Json::Value(Json::arrayValue), "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FlushProgramLog();
        QFile::remove(UserDataDir + "LOG_TEXT/test_log.pk");
        driver = std::make_unique<Voq_VR_DataDriver>();
        // The list has to be in place before the load, since the new driver builds its tree during
        // that call.
        SetCategories(c.list);
        driver->ApiGetMaterialFilters();
        const MenuItemDataModel *root = driver->GetMatCtgRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetType(), -1);
        EXPECT_EQ(root->Get_Level(), 0);
        EXPECT_EQ(Outline(root), c.outline);
        EXPECT_EQ(LogText().contains("nests in itself"), c.logsCycle);
    }

    // Levels, types and parents of the nodes.
    driver = std::make_unique<Voq_VR_DataDriver>();
    SetCategories(nesting);
    driver->ApiGetMaterialFilters();
    MenuItemDataModel *root = driver->GetMatCtgRoot();
    // Levels count from the root at 0, so 墙面 is on level 1 and 涂料 on level 2. The child count
    // covers direct children only: 2 here, though five categories are in the tree.
    std::list<MenuItemDataModel *> top, second;
    root->GetChildren(top);
    ASSERT_EQ(top.size(), 2u);
    top.front()->GetChildren(second);
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(second.front()->GetName(), "涂料");
    EXPECT_EQ(second.front()->GetType(), 2);
    EXPECT_EQ(second.front()->Get_Level(), 2);
    EXPECT_EQ(second.front()->Get_Parent(), top.front());
    EXPECT_EQ(top.front()->Get_Parent(), root);
}

TEST_F(MaterialFilters, TheTreeIsBuiltOnceASessionAndAgainAfterALogout)
{
    SignInDesigner();
    // The first load of the program fails: a bare root.
    Sim().addFault(Rest("category/api/list/v2"), StatusFault(500, "{}"));
    driver->ApiGetMaterialFilters();
    MenuItemDataModel *bare = driver->GetMatCtgRoot();
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->HasChildren());
    // The same session keeps its tree though the list is loaded now.
    driver->ApiGetMaterialFilters();
    // The same pointer is expected, so the tree is not rebuilt within a session, even when it is
    // bare. The name lookup does not depend on the tree and already knows the new list.
    EXPECT_EQ(driver->GetMatCtgRoot(), bare);
    EXPECT_EQ(driver->GetParentCategoryName("涂料"), "墙面");

    driver->ResetUserData();
    // After a reset there is no tree at all until the next load, so a root fetched earlier has to
    // be fetched again.
    EXPECT_EQ(driver->GetMatCtgRoot(), nullptr);
    driver->ApiGetMaterialFilters();
    EXPECT_EQ(Outline(driver->GetMatCtgRoot()), "1[3[7,8,9],4[10,11],12[14,13,15,16]],2[5,6],20[21]");

    // After the next logout a failing load builds from the earlier list.
    driver->ResetUserData();
    SetCategories(Json::Value(Json::arrayValue));
    Sim().addFault(Rest("category/api/list/v2"), NotJsonFault());
    driver->ApiGetMaterialFilters();
    EXPECT_EQ(Outline(driver->GetMatCtgRoot()), "1[3[7,8,9],4[10,11],12[14,13,15,16]],2[5,6],20[21]");
    // Trees of earlier sessions stay whole for pages that still show them.
    EXPECT_EQ(bare->GetId(), 0);
}

TEST_F(MaterialFilters, NamesForTheUploadForms)
{
    SignInDesigner();
    QMap<QString, int> ids{{"留下", 1}};
    QStringList names{"留下"};
    // No list under the key: only the blank entry is added.
    driver->GetFilterNames(&ids, &names, 200);
    EXPECT_EQ(names, QStringList({" ", "留下"}));
    // The blank entry means no choice and gets no id, so a lookup of it in the map finds nothing.
    EXPECT_EQ(ids.size(), 1);

    ASSERT_TRUE(driver->ApiGetMaterialFilters());
    // With a list under the key both containers are refilled, so 留下 disappears from the names and
    // the ids.
    driver->GetFilterNames(&ids, &names, 200);
    EXPECT_EQ(names, QStringList({" ", "现代", "中式", "其他"}));
    EXPECT_EQ(ids.value("中式"), 2);
    EXPECT_FALSE(ids.contains("留下"));

    Json::Value styles(Json::arrayValue);
    // The list has 其他 twice, with the ids 4 and 5. One of them moves to the end of the names, and
    // the other keeps its place between 现代 and 中式.
    for (const auto &s : std::vector<std::pair<int, const char *>>{{4, "其他"}, {1, "现代"}, {5, "其他"}, {2, "中式"}}) {
        Json::Value v;
        v["id"] = s.first;
        v["name"] = s.second;
        styles.append(v);
    }
    With<sim::CatalogueState>([&](sim::CatalogueState &s) { s.styles = styles; });
    ASSERT_TRUE(driver->ApiGetMaterialFilters());
    driver->GetFilterNames(&ids, &names, 200);
    EXPECT_EQ(names, QStringList({" ", "现代", "其他", "中式", "其他"}));
    // The map holds one id per name, so the later entry wins: 5 replaces 4, and both lines named
    // 其他 lead to the same style.
    EXPECT_EQ(ids.value("其他"), 5);

    // The lookup takes the exact name: 木地 is only the start of 木地板 and finds nothing. A top
    // category like 墙面 has no parent and gives an empty text too.
    EXPECT_EQ(driver->GetParentCategoryName("木地板"), "地面");
    EXPECT_EQ(driver->GetParentCategoryName("墙面"), "");
    EXPECT_EQ(driver->GetParentCategoryName("木地"), "");
}

TEST_F(MaterialFilters, TagsAndTheirIcons)
{
    SignInDesigner();
    const std::string origin = server->origin();
    ASSERT_TRUE(driver->ApiGetTagList());
    // The tags are stored twice: the whole array under "all" and each tag under its id written as
    // text.
    const Json::Value all = driver->GetJson("tag/api/list", "all");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(driver->GetJson("tag/api/list", "2")["name"].asString(), "热销");
    EXPECT_EQ(driver->GetJson("tag/api/list", "1")["pic"].asString(), origin + "/static/png/24x24/tag-new.png");

    // One icon is on disk already: only the other is fetched.
    const QString folder = UserDataDir + "HeadImage/tags/";
    EXPECT_EQ(Voq_VR_DataDriver::TagIconFolder(), folder);
    // The local path repeats the part of the address after /static/. The content "kept" could not
    // come from the server, so it would show if the file were fetched again.
    WriteBytes(folder + "png/24x24/tag-new.png", "kept");
    ASSERT_TRUE(driver->DownloadTagIcons());
    // The call returns before the icon has arrived, so the test has to wait for the file.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(folder + "png/24x24/tag-hot.png").isFile(); }));
    EXPECT_EQ(Sim().hits("/static/png/24x24/tag-new.png"), 0);
    EXPECT_EQ(Sim().hits("/static/png/24x24/tag-hot.png"), 1);
    EXPECT_EQ(ReadBytes(folder + "png/24x24/tag-new.png"), QByteArray("kept"));
    // Everything is there now: looked for off the GUI thread, nothing fetched.
    Sim().clearRequests();
    EXPECT_TRUE(driver->DownloadTagIcons());
    // The search for files runs elsewhere, so an empty request list means something only once that
    // work has ended and the event loop has had time to send what it might have started.
    ASSERT_TRUE(SettlePictureLoads());
    transfertest::Spin(50);
    EXPECT_TRUE(Sim().requests().empty());

    // A later list keeps the entries of tags it no longer holds. An address
    // that would lead out of the tag folder is neither tested nor fetched.
    Json::Value tags(Json::arrayValue);
    Json::Value escape;
    escape["id"] = 3;
    escape["pic"] = origin + "/static/png/8x8/../../../../../escape.png";
    tags.append(escape);
    With<sim::MaterialState>([&](sim::MaterialState &s) { s.tags = tags; });
    ASSERT_TRUE(driver->ApiGetTagList());
    EXPECT_EQ(driver->GetJson("tag/api/list", "all").size(), 1u);
    EXPECT_TRUE(driver->HasJson("tag/api/list", "2"));
    Sim().clearRequests();
    // One refused address is enough to make the call return false. TagIconPath reports the same
    // refusal with an empty path, which callers have to check before using it as a file name.
    EXPECT_FALSE(driver->DownloadTagIcons());
    EXPECT_EQ(Voq_VR_DataDriver::TagIconPath(QString::fromStdString(escape["pic"].asString())), "");
    EXPECT_TRUE(LogText().contains("DownloadTagIcons:refused"));
    transfertest::Spin(50);
    EXPECT_TRUE(Sim().requests().empty());
    EXPECT_FALSE(QFileInfo::exists(UserDataDir + "escape.png"));
}

TEST_F(MaterialFilters, ATagListOfAnotherShapeChangesNothing)
{
    SignInDesigner();
    ASSERT_TRUE(driver->ApiGetTagList());
    for (const char *body : {"[{\"id\": 1, \"pic\": 5}]", "[{\"id\": \"1\", \"pic\": \"x\"}]", "{\"id\": 1}", "[1]"}) {
        SCOPED_TRACE(body);
        Sim().addFault(Rest("tag/api/list"), BodyFault(body));
        EXPECT_FALSE(driver->ApiGetTagList());
        EXPECT_EQ(driver->GetJson("tag/api/list", "all").size(), 2u);
    }
    // The body would be a valid list without tags, so only the status can refuse it. Had it been
    // taken, "all" would have no entries in place of 2.
    Sim().addFault(Rest("tag/api/list"), StatusFault(500, "[]"));
    EXPECT_FALSE(driver->ApiGetTagList());
    EXPECT_EQ(driver->GetJson("tag/api/list", "all").size(), 2u);
}

// The hub's steps: the loads after an online login on the login thread, the
// icons after it on the GUI thread.
class MaterialFiltersInSession : public MaterialDriverTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MaterialDriverTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        AppDir = home.path() + "/program/";
        MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(home.path() + "/downloads/");
        hub->Init();
        // The hub loads into the process-wide driver and not into the fixture's own one, so these
        // tests look at that instance. It may still hold data of an earlier test and is reset
        // first.
        vr = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        vr->ResetUserData();
    }
    void TearDown() override
    {
        // The task queue the sign-in started; the drivers it stopped go on for
        // the next test.
        MMSCMibSingleton<AllDataDriverManager>::instance()->Stop();
        MMSCMibSingleton<AllDataDriverManager>::instance()->ResumeDrivers();
        vr->ResetUserData();
        // AppDir is global and points below this test's home folder, so it must not stay set for
        // the next test.
        AppDir.clear();
        MaterialDriverTest::TearDown();
    }
    std::string Stored(int key)
    {
        // Reads a stored list from the process-wide driver.
        std::string text;
        vr->GetSceneFilterJson(key, text);
        return text;
    }
    Voq_VR_DataDriver *vr = nullptr;
};

TEST_F(MaterialFiltersInSession, LoginLoadsFiltersTagsAndGroupsThenFetchesTheIcons)
{
    // The brand account comes second on purpose: its spaces are the ones still stored when key 204
    // is checked after the loop.
    for (const bool brand : {false, true}) {
        SCOPED_TRACE(brand ? "brand" : "plain");
        // Without the reset the second account would keep the tree built for the first, and the
        // outline would prove nothing about its own load.
        vr->ResetUserData();
        if (brand)
            SignInBrand();
        else
            SignInDesigner();
        // The loads are finished when this returns, so the counts can be checked without waiting.
        // Each list is asked exactly once.
        hub->LoadDataAfterLogin();
        for (const char *path : {"style/api/list", "category/api/list/v2", "tag/api/list", "material/api/group/mine"})
            EXPECT_EQ(Sim().hits(Rest(path)), 1) << path;
        EXPECT_EQ(Sim().hits(Rest("brand/api/spaces")), brand ? 1 : 0);
        EXPECT_EQ(Stored(203), kFinishes);
        EXPECT_NE(Stored(202), "");
        ASSERT_NE(vr->GetMatCtgRoot(), nullptr);
        EXPECT_EQ(Outline(vr->GetMatCtgRoot()), "1[3[7,8,9],4[10,11],12[14,13,15,16]],2[5,6],20[21]");
        EXPECT_TRUE(vr->HasJson("tag/api/list", "all"));
        EXPECT_TRUE(vr->HasJson("tag/api/list", "1"));
        QStringList names;
        QMap<QString, int> ids;
        vr->GetMyMaterialGroupNames(&ids, &names);
        EXPECT_EQ(names.first(), "默认分组");
        // The default group is first for both accounts. The plain account has one group of its own
        // behind it, the brand account none.
        EXPECT_EQ(names.size(), brand ? 1 : 2);
    }
    EXPECT_NE(Stored(204), "");

    const QString folder = UserDataDir + "HeadImage/tags/png/24x24/";
    // The icons need the tag list that the loads above stored. They arrive later, so the test
    // waits for both files.
    hub->OnLoginSucceeded();
    ASSERT_TRUE(WaitUntil([&] {
        return QFileInfo(folder + "tag-new.png").isFile() && QFileInfo(folder + "tag-hot.png").isFile();
    }));
    // Once both icons are in place, no file may be left in the tmp folder.
    EXPECT_TRUE(QDir(UserDataDir + "HeadImage/tmp/").entryList(QDir::Files).isEmpty());
}

} // namespace
