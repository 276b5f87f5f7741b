// The user's material groups: the cache with its paging and names, the
// changes with their announcements, and one page of a group's contents.
#include "drivers/scenes/MaterialTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Drives the driver's calls for material groups against a simulated server. A test signs in, which
// also forgets earlier requests and announcements, then sets up the server's groups or queues a
// faulty reply, calls the driver, and compares what it hands out with what the simulator holds.
// Group pages and names come from the last successful ApiGetMyMaterialGroups, so a changed server
// list must be loaded again before it is read. A queued fault is used up by one request.
class MaterialGroups : public MaterialDriverTest
{
protected:
    // The demo designer's groups become these, in this order.
    void SetDesignerGroups(const QStringList &names)
    {
        With<sim::MaterialState>([&](sim::MaterialState &s) {
            s.groups.erase(std::remove_if(s.groups.begin(), s.groups.end(),
                                          [](const sim::SimMaterialGroup &g) { return g.ownerId == 1001; }),
                           s.groups.end());
            return 0;
        });
        for (const QString &name : names)
            sim::addMaterialGroup(Sim(), 1001, name.toStdString());
    }
    // Reads the simulator's state, not the driver's cache, so a test can tell whether a change
    // reached the server.
    std::string GroupName(int id)
    {
        return With<sim::MaterialState>([&](sim::MaterialState &s) {
            const sim::SimMaterialGroup *g = s.group(id);
            return g ? g->name : std::string("(none)");
        });
    }
};

QList<int> Range(int first, int last)
{
    QList<int> out;
    for (int i = first; i <= last; ++i)
        out << i;
    return out;
}

// The page count equals (groups + 1) / 8 rounded up: 7 groups give 1 page, 8 give 9 / 8 and so 2,
// 16 give 17 / 8 and so 3. No groups still make one empty page.
TEST_F(MaterialGroups, TheFirstPageHoldsSevenGroupsTheOthersEight)
{
    SignInDesigner();
    const struct
    {
        int groups;
        int pages;
        QList<int> onPage[3];
    } cases[] = {
        {0, 1, {{}, {}, {}}},
        {7, 1, {Range(1, 7), {}, {}}},
        {8, 2, {Range(1, 7), {8}, {}}},
        {15, 2, {Range(1, 7), Range(8, 15), {}}},
        {16, 3, {Range(1, 7), Range(8, 15), {16}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groups);
        QStringList names;
        for (int i = 1; i <= c.groups; ++i)
            names << QString("组%1").arg(i);
        SetDesignerGroups(names);
        ASSERT_TRUE(driver->ApiGetMyMaterialGroups());
        for (int page = 1; page <= 3; ++page) {
            // The stray row 99 and the -1 make the checks fail unless the call empties the map and
            // sets the count, also for a page past the end.
            QMap<int, ListItemDataModel> rows{{99, ListItemDataModel()}};
            int pages = -1;
            driver->GetMyMaterialGroupPage(&rows, &pages, page);
            EXPECT_EQ(pages, c.pages);
            EXPECT_EQ(rows.keys(), c.onPage[page - 1]) << "page " << page;
            for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
                EXPECT_EQ(it.value().Get_Name(), QString("组%1").arg(it.key()));
                // Row keys are 1-based positions in the whole list, not on the page: the first row
                // of page 2 has key 8 and belongs to names[7].
                EXPECT_EQ(ParseJson(it.value().GetJson())["name"].asString(), names[it.key() - 1].toStdString());
            }
        }
    }
}

// The default group moves to the front from wherever it stands and the others keep their order;
// without one the server's order stays as it is.
TEST_F(MaterialGroups, TheDefaultGroupIsNamedFirst)
{
    SignInDesigner();
    const struct
    {
        QStringList groups;
        QStringList names;
    } cases[] = {
        {{"甲", "乙", "默认分组", "丙"}, {"默认分组", "甲", "乙", "丙"}},
        {{"默认分组", "甲"}, {"默认分组", "甲"}},
        {{"甲", "乙"}, {"甲", "乙"}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groups.join(",").toStdString());
        SetDesignerGroups(c.groups);
        ASSERT_TRUE(driver->ApiGetMyMaterialGroups());
        // The stale entries would show up in the results if the call added to its outputs instead
        // of replacing them.
        QMap<QString, int> ids{{"旧", 1}};
        QStringList names{"旧"};
        driver->GetMyMaterialGroupNames(&ids, &names);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(ids.size(), c.names.size());
        // Turning the id back into a name on the server shows that the reordering kept names and
        // ids paired. An empty list has no first() to ask for.
        if (!c.groups.isEmpty()) {
            EXPECT_EQ(GroupName(ids.value(c.groups.first())), c.groups.first().toStdString());
        }
    }
    // A repeated name is listed twice and keeps the last id.
    Sim().addFault(Rest("material/api/group/mine"),
                   BodyFault("{\"results\": [{\"id\": 1, \"name\": \"甲\"}, {\"id\": 2, \"name\": \"甲\"}]}"));
    ASSERT_TRUE(driver->ApiGetMyMaterialGroups());
    QMap<QString, int> ids;
    QStringList names;
    driver->GetMyMaterialGroupNames(&ids, &names);
    EXPECT_EQ(names, QStringList({"甲", "甲"}));
    EXPECT_EQ(ids.value("甲"), 2);
}

TEST_F(MaterialGroups, AFailedLoadKeepsTheCache)
{
    SignInDesigner();
    ASSERT_TRUE(driver->ApiGetMyMaterialGroups());
    // The replies fail in different ways: an HTTP error with a well-formed body, text that is not
    // JSON, an id sent as text, "results" as an object, and an array at the top. None may be taken
    // for an empty list of groups.
    for (const auto &fault : {StatusFault(500, "{\"results\": []}"), NotJsonFault(),
                              BodyFault("{\"results\": [{\"id\": \"1\", \"name\": \"x\"}]}"),
                              BodyFault("{\"results\": {}}"), BodyFault("[]")}) {
        Sim().addFault(Rest("material/api/group/mine"), fault);
        EXPECT_FALSE(driver->ApiGetMyMaterialGroups()) << fault.body;
        QMap<QString, int> ids;
        QStringList names;
        driver->GetMyMaterialGroupNames(&ids, &names);
        EXPECT_EQ(names, QStringList({"默认分组", "客厅材质"}));
    }
}

TEST_F(MaterialGroups, CreatingRenamingAndDeletingAnnounceTheChange)
{
    SignInDesigner();
    int id = 0;
    ASSERT_TRUE(driver->ApiCreateGroup("A&B+C 1%", &id));
    // The name is percent-encoded in the form body, where a bare & would end the field and a bare
    // + would be read as a space.
    EXPECT_EQ(Last(Rest("material/api/group/")).body, "name=A%26B%2BC%201%25");
    EXPECT_EQ(GroupName(id), "A&B+C 1%");
    EXPECT_EQ(reloads, (QList<QPair<QString, QString>>{{"UserCenterMatGroups", ""}}));
    // -1 marks a change to the list of groups itself; an upload into a group announces that
    // group's id instead.
    EXPECT_EQ(changes, QList<int>({-1}));

    ForgetAnnouncements();
    // 77 shows that a failed create leaves the caller's id alone. The second failure is a 201
    // reply whose id is text, so the HTTP status alone does not make a success.
    int unchanged = 77;
    EXPECT_FALSE(driver->ApiCreateGroup("A&B+C 1%", &unchanged));  // the name is taken
    EXPECT_EQ(unchanged, 77);
    EXPECT_TRUE(LogText().contains("操作失败:ApiCreateGroup."));
    Sim().addFault(Rest("material/api/group/"), BodyFault("{\"id\": \"9\"}", 201));
    EXPECT_FALSE(driver->ApiCreateGroup("别的", &unchanged));
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_TRUE(changes.isEmpty());

    ASSERT_TRUE(driver->ApiModifyGroup(id, "ab 新"));
    const auto rename = Last(Rest("material/api/group/" + std::to_string(id)));
    EXPECT_EQ(rename.method, "PATCH");
    // Unlike in a create, letters are escaped too: a is %61, b is %62, and 新 is its three UTF-8
    // bytes E6 96 B0.
    EXPECT_EQ(rename.body, "name=%61%62%20%E6%96%B0");  // every byte
    EXPECT_EQ(GroupName(id), "ab 新");
    EXPECT_EQ(reloads.size(), 1);
    EXPECT_EQ(changes, QList<int>({-1}));
    EXPECT_TRUE(trays.isEmpty());

    // Any refusal points to a repeated name.
    const QString bubble = "Quorvan云设计_我的任务:修改相册名字失败，请检查是否有重名的分组。";
    ForgetAnnouncements();
    // This switch makes the simulator refuse renames, so the bubble appears although no name is
    // repeated.
    With<sim::MaterialState>([](sim::MaterialState &s) { return s.refuseRenames = true; });
    EXPECT_FALSE(driver->ApiModifyGroup(id, "x"));
    EXPECT_FALSE(driver->ApiModifyGroup(303, "x"));  // the brand account's group
    EXPECT_EQ(trays, QStringList({bubble, bubble}));
    EXPECT_TRUE(LogText().contains("操作失败:ApiModifyGroup."));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(GroupName(id), "ab 新");

    ForgetAnnouncements();
    // Taken before the delete, because a successful delete asks for the upload allowance once
    // more.
    const int checks = Sim().hits(Rest("material/api/check/upload"));
    ASSERT_TRUE(driver->ApiDeleteGroup(id));
    EXPECT_EQ(Last(Rest("material/api/group/" + std::to_string(id))).method, "DELETE");
    EXPECT_EQ(Sim().hits(Rest("material/api/check/upload")), checks + 1);
    EXPECT_EQ(GroupName(id), "(none)");
    EXPECT_EQ(reloads.size(), 1);
    EXPECT_EQ(changes, QList<int>({-1}));
    EXPECT_FALSE(driver->ApiDeleteGroup(id));
    EXPECT_TRUE(LogText().contains("操作失败:ApiDeleteGroup."));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(trays.isEmpty());
}

TEST_F(MaterialGroups, AGroupsContents)
{
    SignInDesigner();
    QMap<int, ListItemDataModel> rows;
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetMaterialListByGroupId(301, &rows, &pages, 1));
    EXPECT_EQ(Last(Rest("material/api/page/301")).target, "/rest/material/api/page/301?page=1");
    EXPECT_EQ(pages, 1);
    ASSERT_EQ(rows.keys(), QList<int>({1, 2}));
    EXPECT_EQ(rows[1].Get_Id(), 5001);
    EXPECT_EQ(rows[2].Get_Name(), "大理石瓷砖");
    EXPECT_TRUE(ParseJson(rows[2].GetJson())["from_coll"].asBool());
    ASSERT_TRUE(driver->ApiGetMaterialListByGroupId(302, &rows, &pages, 0));
    // Page 0 leaves the page parameter out, and just the question mark remains.
    EXPECT_EQ(Last(Rest("material/api/page/302")).target, "/rest/material/api/page/302?");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(ParseJson(rows[1].GetJson())["from_coll"].asBool());
    EXPECT_EQ(rows[1].Get_Name(), "我的木纹");

    // The driver stores these filters and puts them into the next request for contents. One with
    // an empty value, like style here, is left out of the address.
    driver->SetUserMaterialParam("keywords", "A&B");
    driver->SetUserMaterialParam("style", "");
    ASSERT_TRUE(driver->ApiGetMaterialListByGroupId(301, &rows, &pages, 1));
    EXPECT_EQ(Last(Rest("material/api/page/301")).target, "/rest/material/api/page/301?keywords=A%26B&page=1");
    EXPECT_TRUE(rows.isEmpty());
    // A filter that matches nothing gives 0 pages, unlike an empty list of groups, which has one.
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(Last(Rest("material/api/page/301")).param("keywords"), "A&B");

    // Without "from_coll" every item reads false; the count gives the pages.
    Sim().addFault(Rest("material/api/page/301"),
                   BodyFault("{\"count\": 25, \"results\": [{\"mat\": {\"id\": 4, \"mat_name\": \"x\"}}]}"));
    ASSERT_TRUE(driver->ApiGetMaterialListByGroupId(301, &rows, &pages, 1));
    EXPECT_EQ(pages, 3);
    EXPECT_FALSE(ParseJson(rows[1].GetJson())["from_coll"].asBool());
    EXPECT_TRUE(ParseJson(rows[1].GetJson()).isMember("from_coll"));

    // A numeric from_coll, a mat that is no object and a count sent as text each reject the whole
    // reply. Both outputs then keep what the last good call set: 3 pages and one row.
    for (const char *body : {"{\"count\": 1, \"results\": [{\"mat\": {\"id\": 4, \"mat_name\": \"x\"}, \"from_coll\": 1}]}",
                             "{\"count\": 1, \"results\": [{\"mat\": 4}]}", "{\"count\": \"1\", \"results\": []}"}) {
        SCOPED_TRACE(body);
        Sim().addFault(Rest("material/api/page/301"), BodyFault(body));
        EXPECT_FALSE(driver->ApiGetMaterialListByGroupId(301, &rows, &pages, 1));
        EXPECT_EQ(pages, 3);
        EXPECT_EQ(rows.size(), 1);
    }
    // Another user's group.
    EXPECT_FALSE(driver->ApiGetMaterialListByGroupId(303, &rows, &pages, 1));
}

} // namespace
