// The sibling tool's server: where it is, the signed forms, the user's custom
// projects with their plans, plan deletion and materials by id.
#include "app/ServerConfig.h"
#include "drivers/scenes/ScenesTestSupport.h"
#include "engine/VRFrandle_Caller.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

using ToolServer = VrDriverTest;
using Rows = QMap<int, ListItemDataModel>;

// Puts back the signing tag a test changed.
class SignTagGuard
{
public:
    // The tag is process-wide, so it is read when the guard is made. The guard must therefore come
    // before the first SetFrandleSignTag of a test, or it would keep the changed tag.
    SignTagGuard() : m_tag(ServerConfig::FrandleSignTag()) {}
    ~SignTagGuard() { ServerConfig::SetFrandleSignTag(m_tag); }

private:
    std::string m_tag;
};

// Gives 32 lower-case hex digits, the form the signed-form pattern and the offset arithmetic in
// MaterialsById rely on.
QString Md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

TEST(SignedForm, HeadCarriesTheTimeTheUserAndTheSign)
{
    // The cases cover zero padding (month 3, hour 7), a 24-hour clock (17 rather than 05), user 0
    // and an empty tag.
    const struct
    {
        QDateTime now;
        int uid;
        QString tag;
        QString timestamp;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), 1001, "voq-frandle-sig", "2024-03-05 07:08:09"},
        {QDateTime(QDate(2019, 12, 31), QTime(23, 59, 0)), 0, "abcdefghijklmno", "2019-12-31 23:59:00"},
        {QDateTime(QDate(2024, 3, 5), QTime(17, 8, 9)), 42, "", "2024-03-05 17:08:09"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timestamp.toStdString());
        const QString uid = QString::number(c.uid);
        // The three parts are joined without separators, so the first case hashes "2024-03-05
        // 07:08:091001voq-frandle-sig". A separator or another order would give a sign the server
        // refuses.
        const QString sign = Md5((c.timestamp + uid + c.tag).toLatin1());
        // The head carries the timestamp with its space and colons unencoded, and the tag only
        // inside the hash.
        EXPECT_EQ(Voq_VR_DataDriver::SignedFormHead(c.now, c.uid, c.tag),
                  "timestamp=" + c.timestamp + "&uid=" + uid + "&sign=" + sign);
        // The stand-in computes the same sign.
        EXPECT_EQ(QString::fromStdString(
                      sim::frandleSign(c.timestamp.toStdString(), uid.toStdString(), c.tag.toStdString())),
                  sign);
    }
    // The client's built-in tag is the stand-in's.
    EXPECT_EQ(ServerConfig::FrandleSignTag(), sim::FrandleState().signTag);
}

TEST_F(ToolServer, AddressComesFromTheToolsRegistryValue)
{
    // An unset value falls back to the default host, while an empty one stays empty and means
    // there is no server. A missing final slash is added, and one already there is not doubled.
    const struct
    {
        const char *value;  // null: the value is not set
        std::string address;
    } cases[] = {
        {nullptr, HOST_FRANDLE_DEFAULT},
        {"http://tool.example/api", "http://tool.example/api/"},
        {"http://tool.example/api/", "http://tool.example/api/"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        // Clearing the value first keeps the cases independent of their order: the unset case
        // writes nothing itself.
        registry.RemoveValue(VRFrandle_Caller::kMachineKey, VRFrandle_Caller::kServerAddressValue);
        if (c.value)
            registry.SetValue(VRFrandle_Caller::kMachineKey, VRFrandle_Caller::kServerAddressValue, c.value);
        EXPECT_EQ(driver->GetCustomProjectServer().toStdString(), c.address);
    }
    // No address: nothing is sent.
    Rows rows;
    // The registry still holds the empty address of the last case. The page count pointer may be
    // null.
    EXPECT_FALSE(driver->ApiGetMyCustomProjectList(rows, nullptr, 1, 8));
    EXPECT_TRUE(Sim().requests().empty());
}

TEST_F(ToolServer, ProjectsWithCoversAndMaterials)
{
    SignInDemo();
    Rows rows;
    // A leftover row under key 9 shows that a successful load replaces the map instead of merging
    // into it.
    rows.insert(9, ListItemDataModel());
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetMyCustomProjectList(rows, &pages, 1, 8));

    const std::string body = Requests(Tool("project/plan/select/")).back().body;
    // The fields must come in exactly this order, with the page arguments after the signed head.
    // Only the time and the sign vary between runs, so they are matched by shape.
    const QRegularExpression signedForm(
        "^timestamp=\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d&uid=1001&sign=[0-9a-f]{32}&pageSize=8&currentPage=1$");
    EXPECT_TRUE(signedForm.match(QString::fromStdString(body)).hasMatch()) << body;

    // Project rows are numbered from 1, and the seeded key 9 is gone.
    EXPECT_EQ(rows.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(rows[1].Get_Id(), 501);
    EXPECT_EQ(rows[1].Get_Name(), "样板间改造");
    // Plan materials: "12,0,,15" -> "12,15", "12", "0" -> "" (so "mat" ends with ",").
    EXPECT_EQ(rows[1].GetValue()["mat"].asString(), "12,15,12,");
    // The tool's server names its files by full addresses.
    const std::string plans = server->origin() + "/static/plans/";
    EXPECT_EQ(rows[1].GetValue()["cover"].asString(), plans + "601.jpg," + plans + "602.jpg," + plans + "603.jpg");
    // A plan without materials adds nothing; a plan without a cover an empty part.
    EXPECT_EQ(rows[2].GetValue()["mat"].asString(), "15,16,16,19,18");
    // Plan 613 is the third of four and has no cover, hence the two commas in a row. The positions
    // of the covers thus still match those of the plans.
    EXPECT_EQ(rows[2].GetValue()["cover"].asString(), plans + "611.jpg," + plans + "612.jpg,," + plans + "614.jpg");
    // The load also files a plan under the request's name by the plan's own id.
    EXPECT_EQ(driver->GetJson("ApiGetMyCustomProjectList", "602")["planName"].asString(), "卧室方案");

    Json::Value project;
    ASSERT_TRUE(driver->GetCustomProjectJson(502, project));
    EXPECT_EQ(project["proName"].asString(), "别墅方案");
    EXPECT_FALSE(driver->GetCustomProjectJson(503, project));  // another user's
    EXPECT_EQ(driver->GetCustomProjectPlanIds(501), (QList<int>{601, 602, 603}));
    EXPECT_TRUE(driver->GetCustomProjectPlanIds(777).isEmpty());

    Json::Value plan;
    // The answer joins the plan's own name with its project's id and a package address named after
    // project 501, not after plan 602.
    ASSERT_TRUE(driver->GetCustomPlanFiles(501, 602, plan));
    EXPECT_EQ(plan["planName"].asString(), "卧室方案");
    EXPECT_EQ(plan["ue4FileAddr"].asString(), server->origin() + "/static/frandle/501.pak");
    EXPECT_EQ(plan["proId"].asInt(), 501);
    EXPECT_EQ(plan["ue4Length"].asInt64(), 2048);
    // Both ids have to fit: plan 611 exists but belongs to project 502, and project 777 is unknown
    // although plan 601 exists.
    EXPECT_FALSE(driver->GetCustomPlanFiles(501, 611, plan));
    EXPECT_FALSE(driver->GetCustomPlanFiles(777, 601, plan));
}

TEST_F(ToolServer, PageCountsAndMalformedProjects)
{
    SignInDemo();
    // Adds projects 900 to 906 for user 1001. With the two demo projects that makes nine, one more
    // than a page of eight.
    With<sim::FrandleState>([](sim::FrandleState &state) {
        for (int i = 0; i < 7; ++i)
            state.projects.push_back({900 + i, 1001, "p" + std::to_string(i), "", 0, {}});
    });
    Rows rows;
    int pages = -1;
    // Nine projects at eight a page round up to two pages, and page 2 holds only the ninth, 906.
    ASSERT_TRUE(driver->ApiGetMyCustomProjectList(rows, &pages, 2, 8));  // 9 projects
    EXPECT_EQ(pages, 2);
    // Row keys start at 1 again on each page; they are not positions in the whole list.
    EXPECT_EQ(rows.keys(), QList<int>{1});
    EXPECT_EQ(rows[1].GetValue()["cover"].asString(), "");
    EXPECT_EQ(rows[1].GetValue()["mat"].asString(), "");
    // Only the last page loaded is cached.
    Json::Value project;
    EXPECT_FALSE(driver->GetCustomProjectJson(501, project));
    EXPECT_TRUE(driver->GetCustomProjectJson(906, project));

    // These are all valid JSON, so parsing alone would let them through. They fail on a wrong type
    // (a text count, an object for the project array, numeric materials, a text file size, an
    // array for data) or on success being false. One bad field deep in a plan rejects the whole
    // reply.
    const char *const malformed[] = {
        R"({"success": true, "data": {"count": "1", "projects": []}})",
        R"({"success": true, "data": {"count": 1, "projects": {"id": 1}}})",
        R"({"success": true, "data": {"count": 1, "projects": [{"id": 1, "plans": [{"id": 2, "materials": 12}]}]}})",
        R"({"success": true, "data": {"count": 1, "projects": [{"id": 1, "downloadFileSize": "9"}]}})",
        R"({"success": true, "data": []})",
        R"({"success": false, "errMsg": "no"})",
    };
    for (const char *reply : malformed) {
        SCOPED_TRACE(reply);
        Sim().addFault(Tool("project/plan/select/"), BodyFault(reply));
        EXPECT_FALSE(driver->ApiGetMyCustomProjectList(rows, &pages, 1, 8));
        // A rejected reply leaves the caller's rows and page count, and the driver's cache, as
        // page 2 filled them.
        EXPECT_EQ(rows.keys(), QList<int>{1});
        EXPECT_EQ(pages, 2);
        EXPECT_TRUE(driver->GetCustomProjectJson(906, project));
    }
    // A page size of zero would leave the page count undefined, so the call has to fail.
    EXPECT_FALSE(driver->ApiGetMyCustomProjectList(rows, &pages, 1, 0));
}

TEST_F(ToolServer, AWrongSignIsRefused)
{
    SignInDemo();
    SignTagGuard guard;
    ServerConfig::SetFrandleSignTag("not-the-servers");
    Rows rows;
    EXPECT_FALSE(driver->ApiGetMyCustomProjectList(rows, nullptr, 1, 8));
    EXPECT_FALSE(driver->ApiDeleteCustomProject(501, 603));
    EXPECT_FALSE(driver->ApiGetMaterialsByIds("12"));
    // Three recorded requests show that the refusals came from the server and not from a check in
    // the client.
    EXPECT_EQ(Sim().requests().size(), 3u);
    // The refused deletion removed nothing: project 501 still has its three plans.
    EXPECT_EQ(With<sim::FrandleState>([](sim::FrandleState &s) { return s.projects[0].plans.size(); }), 3u);
}

TEST_F(ToolServer, PlanDeletion)
{
    SignInDemo();
    EXPECT_TRUE(driver->ApiDeleteCustomProject(501, 603));
    const std::string body = Requests(Tool("project/plan/delete/")).back().body;
    // The last 20 characters are exactly the two id fields, which leaves out the signed head with
    // its changing time.
    EXPECT_EQ(body.substr(body.size() - 20), "&proId=501&delId=603");
    EXPECT_EQ(With<sim::FrandleState>([](sim::FrandleState &s) { return s.projects[0].plans.size(); }), 2u);
    // The plan is already gone, so deleting it a second time fails.
    EXPECT_FALSE(driver->ApiDeleteCustomProject(501, 603));
    EXPECT_FALSE(driver->ApiDeleteCustomProject(503, 621));  // another user's
}

TEST_F(ToolServer, UnpublishedPlansOfAProject)
{
    SignInDemo();
    Rows rows;
    int pages = -1;
    // An uncached project neither triggers a load nor touches the page count, which keeps its -1.
    driver->GetCustomProjectPlanRows(501, rows, &pages, 1);  // not cached yet
    EXPECT_EQ(pages, -1);
    EXPECT_TRUE(Sim().requests().empty());

    ASSERT_TRUE(driver->ApiGetMyCustomProjectList(rows, nullptr, 1, 8));
    // Scene 11 (plan 601) is on sale and 12 (602) under review; 13 (611) is off sale.
    driver->GetCustomProjectPlanRows(501, rows, &pages, 1);
    EXPECT_EQ(pages, 1);
    // With 601 and 602 counted as published, only 603 remains. Plan rows are numbered from 0,
    // unlike project rows, and replace the rows the list call left in the map.
    ASSERT_EQ(rows.keys(), QList<int>{0});
    EXPECT_EQ(rows[0].Get_Id(), 603);
    EXPECT_EQ(rows[0].Get_Name(), "餐厅方案");
    EXPECT_EQ(rows[0].GetValue()["proName"].asString(), "样板间改造");
    // The published-plan query takes every value as it is.
    EXPECT_EQ(Requests(Room("room/sceneList")).back().body, "createdId=1001&pageSize=1000&source=2");

    driver->GetCustomProjectPlanRows(502, rows, &pages, 1);
    QList<int> ids;
    // A QMap is walked in ascending key order, so the ids are collected in row order. Plan 611 is
    // among them because an off-sale scene does not count as published.
    for (const ListItemDataModel &row : rows)
        ids << row.Get_Id();
    EXPECT_EQ(ids, (QList<int>{611, 612, 613, 614}));

    // Without the scene query nothing counts as published.
    Sim().addFault(Room("room/sceneList"), BodyFault(R"({"success": true, "result": [{"status": "0"}]})"));
    driver->GetCustomProjectPlanRows(501, rows, &pages, 1);
    // Plans 601 and 602 join 603 again, as the failed query hides none of them.
    EXPECT_EQ(rows.size(), 3);
}

TEST_F(ToolServer, MaterialsById)
{
    SignInDemo();
    EXPECT_FALSE(driver->ApiGetMaterialsByIds(""));
    EXPECT_FALSE(driver->ApiGetMaterialsByIds(",,"));
    EXPECT_TRUE(Sim().requests().empty());

    // Empty parts and repeats are dropped and first occurrences keep their order, so "12,0,12,15"
    // sends 12, 0, 15. Unlike in a project's "mat" text, a zero is kept.
    const struct
    {
        const char *ids;
        const char *sent;
    } cases[] = {{"3,3,,7", "&ids=3&ids=7"}, {"12,0,12,15", "&ids=12&ids=0&ids=15"}, {"16", "&ids=16"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ids);
        EXPECT_TRUE(driver->ApiGetMaterialsByIds(c.ids));
        const std::string body = Requests(Tool("material/search/byId/")).back().body;
        // Skips the 6 characters of "&sign=" and the 32 hex digits after it, so the rest starts at
        // the first "&ids=".
        const size_t head = body.find("&sign=") + 6 + 32;
        EXPECT_EQ(body.substr(head), c.sent);
    }
    Json::Value material;
    ASSERT_TRUE(driver->GetMaterialJson("12", material));
    EXPECT_EQ(material["materialName"].asString(), "白橡木地板");
    EXPECT_EQ(material["materialAddress"].asString(), server->origin() + "/static/materials/12.zip");
    // Id 3 was sent in the first case and that call succeeded, yet nothing is cached for it.
    EXPECT_FALSE(driver->GetMaterialJson("3", material));

    // A malformed element keeps the cache as it was.
    Sim().addFault(Tool("material/search/byId/"),
                   BodyFault(R"({"success": true, "data": [{"id": 12, "materialName": "新"}, {"id": "15"}]})"));
    // The first element is well formed and would rename material 12, but the text id in the second
    // rejects the reply before anything is stored.
    EXPECT_FALSE(driver->ApiGetMaterialsByIds("12,15"));
    ASSERT_TRUE(driver->GetMaterialJson("12", material));
    EXPECT_EQ(material["materialName"].asString(), "白橡木地板");
    // An id is sent encoded, so it cannot add a field to the signed form.
    EXPECT_FALSE(driver->ApiGetMaterialsByIds("12&uid=5"));
    const sim::RecordedRequest request = Requests(Tool("material/search/byId/")).back();
    EXPECT_EQ(request.param("uid"), "1001");
    EXPECT_EQ(request.params.count("uid"), 1u);
}

} // namespace
