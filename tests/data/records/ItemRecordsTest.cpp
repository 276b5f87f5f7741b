// The shared item records: reading them from the servers' JSON (with missing
// and wrong-typed members), the row conversion, transfer sizes and menu trees.
#include "data/records/AttributeDataModel.h"
#include "data/records/CategoryDataModel.h"
#include "data/records/ItemDataModel.h"
#include "data/records/ListItemDataModel.h"
#include "data/records/MenuItemDataModel.h"
#include "data/records/ProjectDataModel.h"
#include "data/records/ShowItemDataModel.h"
#include "data/records/TagItemDataModel.h"
#include "data/net/ThisJsonCommon.h"
#include "data/records/TransferDataModel.h"

#include <gtest/gtest.h>
#include <json/json.h>

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so only compile in void
// functions. A text that does not parse marks the test as failed, yet the caller still goes on
// with whatever the value holds.
Json::Value json(const char *text)
{
    Json::Value v;
    EXPECT_TRUE(ThisJsonCommon::Parse(std::string(text), &v)) << text;
    return v;
}

// All texts in the element differ from each other, so two string members read into each other's
// fields would be caught.
TEST(ItemRecords, ApiHostElement)
{
    const Json::Value e = json(R"({"id":12,"name":"沙发","content":"c","categoryId":3,"thumb200":"/s.jpg",
        "thumb":"/b.jpg","skpModel":"/m.skp","cloudModel":"/c.bin","maxModel":"/m.max","ue4Model":"/u.pak",
        "price":12.5,"status":2,"type":1,"sortIndex":9,"isDeleted":0,"isFree":1,"isPublic":1,"userId":70,
        "userName":"u","createUserId":71,"createUserName":"cu","createDate":"2020-01-01","modifiedDate":"2020-02-02",
        "isGoods":true,"goods":[{"id":5,"url":"http://g/5"},{"id":"x","url":"bad"},7,{"id":6,"url":"http://g/6"}]})");
    const ItemDataModel item = ItemDataModel::FromApiJson(e);
    // The element has no kind member: the reader itself sets 1, while a record that was never read
    // has 0.
    EXPECT_EQ(1, item.Get_Kind());
    EXPECT_EQ(12, item.Get_Id());
    EXPECT_EQ(QString::fromUtf8("沙发"), item.Get_Name());
    EXPECT_EQ("c", item.Get_Content());
    EXPECT_EQ(3, item.Get_CategoryId());
    EXPECT_EQ("/s.jpg", item.Get_Thumb200());
    EXPECT_EQ("/b.jpg", item.Get_Thumb());
    EXPECT_EQ("/m.skp", item.Get_SkpModel());
    EXPECT_EQ("/c.bin", item.Get_CloudModel());
    EXPECT_EQ("/m.max", item.Get_MaxModel());
    EXPECT_EQ("/u.pak", item.Get_Ue4Model());
    EXPECT_DOUBLE_EQ(12.5, item.GetPrice());
    EXPECT_EQ(2, item.Get_Status());
    EXPECT_EQ(1, item.Get_Type());
    EXPECT_EQ(9, item.Get_SortIndex());
    EXPECT_EQ(1, item.Get_IsFree());
    EXPECT_EQ(1, item.Get_IsPublic());
    EXPECT_EQ(70, item.Get_UserId());
    EXPECT_EQ("u", item.Get_UserName());
    EXPECT_EQ(71, item.Get_CreateUserId());
    EXPECT_EQ("cu", item.Get_CreateUserName());
    EXPECT_EQ("2020-01-01", item.Get_CreateDate());
    EXPECT_EQ("2020-02-02", item.Get_ModifiedDate());
    EXPECT_EQ(1, item.Get_HasGoods());
    // Goods become a map from id to url. Of the four entries, the one whose id is the text "x" and
    // the bare number 7 are dropped, which leaves 5 and 6.
    const QMap<int, QString> goods = item.Get_Goods();
    ASSERT_EQ(2, goods.size());  // malformed goods entries are skipped
    EXPECT_EQ("http://g/5", goods.value(5));
    EXPECT_EQ("http://g/6", goods.value(6));
    // The loaded flags describe local files, so reading a server element leaves them unset.
    EXPECT_TRUE(item.HasNoLoadedFile());
    // The raw JSON is kept and reads back to the same element.
    EXPECT_EQ(e, json(item.Get_ExpandJson().c_str()));
}

// Only the JSON boolean true switches the goods on; the text "true" does not count. With the
// switch on, goods must also be an array, so a single object gives an empty map.
TEST(ItemRecords, GoodsAreReadOnlyWhenIsGoodsIsTrue)
{
    for (const char *text : {R"({"id":1,"isGoods":false,"goods":[{"id":5,"url":"u"}]})",
                             R"({"id":1,"isGoods":"true","goods":[{"id":5,"url":"u"}]})",
                             R"({"id":1,"isGoods":true,"goods":{"id":5}})"}) {
        const ItemDataModel item = ItemDataModel::FromApiJson(json(text));
        EXPECT_TRUE(item.Get_Goods().isEmpty()) << text;
    }
}

TEST(ItemRecords, RestHostElementPrefixesMediaUrl)
{
    const Json::Value e = json(R"({"id":4,"name":"n","content":"d","category":8,"media_url":"http://m/",
        "thumb200":"t2.jpg","thumb800":"t8.jpg","skp_model":"f.skp","cloud_model":"","price":3,
        "type":2,"is_deleted":1,"is_free":0,"is_public":1,"user":5,"create_user":6})");
    const ItemDataModel item = ItemDataModel::FromRestJson(e);
    EXPECT_EQ(1, item.Get_Kind());
    EXPECT_EQ(4, item.Get_Id());
    EXPECT_EQ(8, item.Get_CategoryId());
    EXPECT_EQ("http://m/t2.jpg", item.Get_Thumb200());
    EXPECT_EQ("http://m/t8.jpg", item.Get_Thumb());
    EXPECT_EQ("http://m/f.skp", item.Get_SkpModel());
    EXPECT_EQ("", item.Get_CloudModel());  // nothing to prefix
    EXPECT_DOUBLE_EQ(3.0, item.GetPrice());
    EXPECT_EQ(2, item.Get_Type());
    EXPECT_EQ(1, item.Get_IsDeleted());
    EXPECT_EQ(1, item.Get_IsPublic());
    EXPECT_EQ(5, item.Get_UserId());
    EXPECT_EQ(6, item.Get_CreateUserId());
    // The kept JSON still has the relative paths; the prefix goes into the record's fields only.
    EXPECT_EQ(e, json(item.Get_ExpandJson().c_str()));
}

TEST(ItemRecords, RestHostDetailAddsTheMaxAndUe4Files)
{
    const Json::Value e = json(R"({"id":4,"media_url":"http://m/","skp_model":"f.skp","max_model":"f.3vq",
        "ue4_model":"http://other/u.zip"})");
    // The plain reader leaves max_model unread even though this element carries it; only the
    // detail reader fills it.
    EXPECT_EQ("", ItemDataModel::FromRestJson(e).Get_MaxModel());
    const ItemDataModel detail = ItemDataModel::FromRestDetailJson(e);
    EXPECT_EQ("http://m/f.skp", detail.Get_SkpModel());
    EXPECT_EQ("http://m/f.3vq", detail.Get_MaxModel());
    EXPECT_EQ("http://other/u.zip", detail.Get_Ue4Model());  // a full address stays
    EXPECT_EQ("", ItemDataModel::FromRestDetailJson(json(R"({"media_url":"http://m/"})")).Get_Ue4Model());
}

// Room elements name things differently: pic fills the thumbnail and classifyId the category.
// Members without a field, such as extra, survive in the kept JSON text.
TEST(ItemRecords, RoomSceneElement)
{
    const Json::Value e = json(R"({"id":301,"name":"客厅","pic":"http://p/1.jpg","classifyId":2,"price":0.5,"extra":[1]})");
    const ItemDataModel item = ItemDataModel::FromRoomJson(e);
    EXPECT_EQ(1, item.Get_Kind());
    EXPECT_EQ(301, item.Get_Id());
    EXPECT_EQ("http://p/1.jpg", item.Get_Thumb());
    EXPECT_EQ(2, item.Get_CategoryId());
    EXPECT_DOUBLE_EQ(0.5, item.GetPrice());
    // Here the text itself is compared, so the reader has to store exactly what Styled produces.
    EXPECT_EQ(ThisJsonCommon::Styled(e), item.Get_ExpandJson());
}

TEST(ItemRecords, WrongTypedAndMissingMembersKeepDefaults)
{
    // Every reader, on elements that are not what it expects: none may throw.
    const char *elements[] = {
        R"({"id":"12","name":5,"categoryId":null,"price":"9","thumb":[],"classifyId":{},"category":"x","pic":1})",
        R"({})", R"([1,2])", R"("text")", R"(null)", R"(17)",
        R"({"id":1e300,"price":true,"isFree":2.7,"media_url":3,"thumb200":"a"})",
    };
    // Each element goes through all three readers, so it mixes the member names of the different
    // hosts. In the last one 1e300 does not fit an int, which leaves the id at 0, and the boolean
    // true is not taken as a price.
    for (const char *text : elements) {
        const Json::Value e = json(text);
        // Declared outside the macros because ASSERT_NO_THROW puts its statement in a block of its
        // own, and the records are needed after it.
        ItemDataModel api, rest, room;
        ASSERT_NO_THROW(api = ItemDataModel::FromApiJson(e)) << text;
        ASSERT_NO_THROW(rest = ItemDataModel::FromRestJson(e)) << text;
        ASSERT_NO_THROW(room = ItemDataModel::FromRoomJson(e)) << text;
        for (const ItemDataModel *item : {&api, &rest, &room}) {
            // The kind is 1 even for null or a bare number: it marks which reader made the record,
            // not that the element was usable.
            EXPECT_EQ(1, item->Get_Kind()) << text;
            EXPECT_EQ(0, item->Get_Id()) << text;
            EXPECT_TRUE(item->Get_Name().isEmpty()) << text;
            EXPECT_EQ(0, item->Get_CategoryId()) << text;
            EXPECT_DOUBLE_EQ(0.0, item->GetPrice()) << text;
            EXPECT_TRUE(item->Get_Thumb().isEmpty()) << text;
        }
    }
    // A double member where an int is expected is cut toward zero; a string
    // media_url that is missing leaves paths as they are.
    const ItemDataModel cut = ItemDataModel::FromApiJson(json(R"({"isFree":2.7})"));
    EXPECT_EQ(2, cut.Get_IsFree());
    const ItemDataModel noMedia = ItemDataModel::FromRestJson(json(R"({"media_url":3,"thumb200":"a"})"));
    EXPECT_EQ("a", noMedia.Get_Thumb200());
}

TEST(ItemRecords, NewRecordDefaults)
{
    const ItemDataModel item;
    EXPECT_EQ(0, item.Get_Kind());
    EXPECT_DOUBLE_EQ(0.0, item.GetPrice());
    EXPECT_TRUE(item.Get_ExpandJson().empty());
    EXPECT_TRUE(item.Get_Goods().isEmpty());
    EXPECT_TRUE(item.HasNoLoadedFile());
    ItemDataModel loaded;
    loaded.Set_MaxLoaded(true);
    // One loaded file is enough to turn the answer around.
    EXPECT_FALSE(loaded.HasNoLoadedFile());

    const ListItemDataModel card;
    EXPECT_EQ(0, card.GetStatus());
    EXPECT_TRUE(card.GetValue().isNull());
    EXPECT_EQ(0, card.Get_Id());
}

TEST(ShowItemRecords, FromItemDataModel)
{
    // The row keeps the price as an int, cut toward zero: 12.9 gives 12 and -3.7 gives -3, where
    // rounding down would give -4. 1e12 is beyond the int range and gives 0 rather than a wrapped
    // number.
    struct Case
    {
        double price;
        int row;
    } prices[] = {{12.9, 12}, {-0.5, 0}, {0.0, 0}, {7.0, 7}, {-3.7, -3}, {1e12, 0}};
    for (const Case &c : prices) {
        ItemDataModel item;
        item.Set_Price(c.price);
        EXPECT_EQ(c.row, ShowItemDataModel::FromItemDataModel(item).Get_Price()) << c.price;
    }

    ItemDataModel item = ItemDataModel::FromApiJson(json(R"({"id":3,"name":"n","categoryId":4,"thumb200":"s",
        "thumb":"b","skpModel":"k","maxModel":"x","ue4Model":"u","isGoods":true,"isFree":1,"type":6,"content":"c"})"));
    // 2 is neither the default 0 nor the 1 set by the reader, so it shows that the row copies the
    // record's kind.
    item.Set_Kind(2);
    // Two of the three flags are set and max is left out, so a flag copied from the wrong file
    // type would show below.
    item.Set_SkpLoaded(true);
    item.Set_Ue4Loaded(true);
    const ShowItemDataModel row = ShowItemDataModel::FromItemDataModel(item);
    EXPECT_EQ(2, row.Get_Kind());
    EXPECT_EQ(3, row.Get_Id());
    EXPECT_EQ("n", row.Get_Name());
    EXPECT_EQ(4, row.Get_CategoryId());
    // The names shift between the types: the record's Thumb200 becomes the row's Thumb, and the
    // record's Thumb becomes its BigThumb.
    EXPECT_EQ("s", row.Get_Thumb());
    EXPECT_EQ("b", row.Get_BigThumb());
    EXPECT_EQ("k", row.Get_SkpFile());
    EXPECT_EQ("x", row.Get_MaxFile());
    EXPECT_EQ("u", row.Get_Ue4File());
    EXPECT_EQ(1, row.Get_Goods());
    EXPECT_EQ(1, row.Get_IsFree());
    // The server's type goes into ServerType. The row's own Type is something else and stays 0
    // after the conversion, as do the style ids and the album entry, which stay empty.
    EXPECT_EQ(6, row.Get_ServerType());
    EXPECT_EQ(1, row.Get_SkpLoaded());
    EXPECT_EQ(0, row.Get_MaxLoaded());
    EXPECT_EQ(1, row.Get_Ue4Loaded());
    EXPECT_EQ(0, row.Get_Type());
    EXPECT_TRUE(row.Get_StyleIds().isEmpty());
    EXPECT_EQ(0, row.Get_AlbumEntryId());

    // A record straight from a server has nothing downloaded.
    const ShowItemDataModel fresh = ShowItemDataModel::FromItemDataModel(ItemDataModel::FromApiJson(json("{}")));
    // The conversion writes each flag as 0 or 1, so the sum is 0 only when all three are 0.
    EXPECT_EQ(0, fresh.Get_SkpLoaded() + fresh.Get_MaxLoaded() + fresh.Get_Ue4Loaded());
}

// Get_Thumbnail prefers the small picture and returns the big one only while the small one is
// empty, so the order of the two setters does not matter.
TEST(ShowItemRecords, ThumbnailFallsBackToBigThumb)
{
    ShowItemDataModel row;
    row.Set_BigThumb("big");
    EXPECT_EQ("big", row.Get_Thumbnail());
    row.Set_Thumb("small");
    EXPECT_EQ("small", row.Get_Thumbnail());
    // What is stored through Set_FileMd5 comes back from Get_StyleIds, so a caller that sets the
    // one changes what readers of the other see.
    row.Set_FileMd5("abc");
    EXPECT_EQ("abc", row.Get_StyleIds());
}

TEST(SmallRecords, CategoriesAttributesTagsProjects)
{
    // The two hosts spell the parent differently, parent here and parentId below, hence one reader
    // for each.
    const CategoryDataModel rest = CategoryDataModel::FromRestJson(json(R"({"id":5,"name":"灯","parent":2,"types":3})"));
    EXPECT_EQ(5, rest.Get_Id());
    EXPECT_EQ(QString::fromUtf8("灯"), rest.Get_Name());
    EXPECT_EQ(2, rest.Get_ParentId());
    EXPECT_EQ(3, rest.Get_Type());
    const CategoryDataModel api = CategoryDataModel::FromApiJson(json(R"({"id":6,"name":"a","parentId":"1"})"));
    EXPECT_EQ(6, api.Get_Id());
    EXPECT_EQ(0, api.Get_ParentId());  // wrong type: a root

    // Values are keyed by their id. The text "junk" in the list is skipped, while the value 11 is
    // kept although it has no attributeId.
    const AttributeDataModel attr = AttributeDataModel::FromJson(
        json(R"({"id":1,"name":"颜色","list":[{"id":10,"name":"红","attributeId":1},"junk",{"id":11,"name":"蓝"}]})"));
    EXPECT_EQ(1, attr.Get_Id());
    const QMap<int, AttributeValueDataModel> values = attr.Get_Values();
    ASSERT_EQ(2, values.size());
    EXPECT_EQ(1, values.value(10).Get_AttributeId());
    EXPECT_EQ(QString::fromUtf8("蓝"), values.value(11).Get_Name());
    // A list that is an object instead of an array reads as no values, and the attribute itself is
    // still returned.
    EXPECT_TRUE(AttributeDataModel::FromJson(json(R"({"id":2,"list":{}})")).Get_Values().isEmpty());

    const TagItemDataModel tag = TagItemDataModel::FromJson(json(R"({"id":4,"name":"现代"})"));
    EXPECT_EQ(4, tag.Get_Id());
    EXPECT_EQ(QString::fromUtf8("现代"), tag.Get_Name());

    const Json::Value p = json(R"({"id":9,"title":"方案","prj_status":1,"is_main":"1","skp_file":"a.skp",
        "skp_file_size":123456789012,"is_default":true,"other":"x","skp_pic":null})");
    const ProjectDataModel project = ProjectDataModel::FromJson(p);
    EXPECT_EQ(9, project.Get_Id());
    EXPECT_EQ(QString::fromUtf8("方案"), project.Get_Name());
    // GetFields holds known members as text whatever their JSON type: the number 1 and the text
    // "1" both give "1", a boolean gives "true", and a size beyond 32 bits keeps all its digits.
    const StringMap fields = project.GetFields();
    EXPECT_EQ("1", fields.value("prj_status"));
    EXPECT_EQ("1", fields.value("is_main"));
    EXPECT_EQ("a.skp", fields.value("skp_file"));
    EXPECT_EQ("123456789012", fields.value("skp_file_size"));
    EXPECT_EQ("true", fields.value("is_default"));
    EXPECT_EQ(QString::fromUtf8("方案"), fields.value("title"));
    // A name the record does not know is left out, and a null counts as missing, so callers can
    // tell an absent field from an empty one with contains.
    EXPECT_FALSE(fields.contains("other"));
    EXPECT_FALSE(fields.contains("skp_pic"));
    // The kept JSON is complete, including the members that GetFields leaves out.
    EXPECT_EQ(ThisJsonCommon::Styled(p), project.GetJson());

    // Children are held by value in a map keyed by project id, so no pointers have to be released.
    ProjectDataModel parent;
    QMap<int, ProjectDataModel> children;
    children.insert(project.Get_Id(), project);
    parent.SetChildren(children);
    EXPECT_EQ(9, parent.GetChildren().value(9).Get_Id());
}

TEST(TransferRecords, FileSizesCorrectTheTotalOnce)
{
    TransferDataModel t;
    // A size of 0 means unknown and is counted as 102400 until the real size arrives. With b's
    // 1000 the total becomes 103400.
    t.AddFileSize("a", 0);
    EXPECT_EQ(102400, t.Get_TotalSize());
    t.AddFileSize("b", 1000);
    EXPECT_EQ(103400, t.Get_TotalSize());

    // Replaces the assumed size of a: 103400 - 102400 + 5000 = 6000.
    t.UpdateFileSizes("a", 100, 5000);  // real size of a: the total moves once
    EXPECT_EQ(6000, t.Get_TotalSize());
    EXPECT_EQ(100, t.Get_LoadedSize());
    // The loaded amount is the file's running count, not an increment, so the sum moves by 300 -
    // 100 = 200. The total of 99999 changes nothing because a already has its real size.
    t.UpdateFileSizes("a", 300, 99999);  // later totals are ignored
    EXPECT_EQ(6000, t.Get_TotalSize());
    EXPECT_EQ(300, t.Get_LoadedSize());
    // b was announced with 1000, so its real size leaves the total at 6000, and the loaded sum
    // becomes 300 + 1000 = 1300.
    t.UpdateFileSizes("b", 1000, 1000);
    EXPECT_EQ(6000, t.Get_TotalSize());
    EXPECT_EQ(1300, t.Get_LoadedSize());

    // A file never announced starts from zeros.
    t.UpdateFileSizes("c", 10, 20);
    EXPECT_EQ(6020, t.Get_TotalSize());
    EXPECT_EQ(1310, t.Get_LoadedSize());
    // This entry records that the real size is in; later updates of the file must then leave the
    // total alone.
    EXPECT_EQ(1, t.Get_FileSizes().value("c").value("is_real_total_size"));

    // Adding a file again replaces its entry and counts it again.
    TransferDataModel u;
    // A negative size is treated like 0 and counts 102400. The second call adds 10 on top without
    // taking the first amount back, so the total is 102410 while the entry holds just 10.
    u.AddFileSize("a", -5);
    u.AddFileSize("a", 10);
    EXPECT_EQ(102410, u.Get_TotalSize());
    EXPECT_EQ(10, u.Get_FileSizes().value("a").value("total_size"));
}

TEST(MenuRecords, TreeOwnsItsNodes)
{
    auto *root = new MenuItemDataModel;
    root->Set_Type(-1);
    for (int i = 1; i <= 3; ++i) {
        auto *child = new MenuItemDataModel;
        child->Set_Id(i);
        child->Set_Level(1);
        // Links run both ways: this one leads up to the parent, and AddChild makes the one leading
        // down.
        child->Set_Parent(root);
        root->AddChild(child);
        if (i == 2) {
            auto *grandchild = new MenuItemDataModel;
            grandchild->Set_Id(20);
            grandchild->Set_Level(2);
            grandchild->Set_Parent(child);
            child->AddChild(grandchild);
        }
    }
    root->AddChild(nullptr);  // ignored
    EXPECT_TRUE(root->HasChildren());
    // Counts direct children only: the grandchild 20 is not included, nor is the null that was
    // passed in.
    EXPECT_EQ(3, root->GetChildCount());
    // Starts with a leftover entry to show that GetChildren replaces the list's content; appending
    // would give four entries.
    std::list<MenuItemDataModel *> children{nullptr};
    root->GetChildren(children);
    ASSERT_EQ(3u, children.size());
    EXPECT_EQ(1, children.front()->GetId());
    EXPECT_EQ(root, children.front()->Get_Parent());
    std::list<MenuItemDataModel *> leafChildren;
    // The last child is node 3, a leaf, since only node 2 was given a child.
    children.back()->GetChildren(leafChildren);
    EXPECT_TRUE(leafChildren.empty());
    EXPECT_FALSE(children.back()->HasChildren());
    delete root;  // releases every node (checked under a leak checker)
}

TEST(JsonReading, GuardedConversions)
{
    using namespace ThisJsonCommon;
    const Json::Value o = json(R"({"i":5,"neg":-2,"big":4294967296,"d":2.9,"s":"x","b":true,"n":null,"a":[1],
        "u":3000000000,"huge":1e300,"zh":"中文"})");
    EXPECT_EQ(5, GetInt(o, "i"));
    EXPECT_EQ(-2, GetInt(o, "neg"));
    // 4294967296 is 2^32, which a plain cast to a 32-bit int would turn into 0. The caller's
    // default comes back instead, and GetInt64 reads the full value.
    EXPECT_EQ(-1, GetInt(o, "big", -1));  // out of int range
    EXPECT_EQ(4294967296LL, GetInt64(o, "big"));
    // 3000000000 fits an unsigned int but lies above 2147483647, the largest int, so it counts as
    // out of range too.
    EXPECT_EQ(-1, GetInt(o, "u", -1));
    EXPECT_EQ(2, GetInt(o, "d"));
    EXPECT_EQ(-1, GetInt(o, "huge", -1));
    // Conversion works in one direction only: true reads as the int 1, but further down GetBool
    // does not accept the number 5 as true.
    EXPECT_EQ(1, GetInt(o, "b"));
    EXPECT_EQ(-1, GetInt(o, "s", -1));
    EXPECT_EQ(-1, GetInt(o, "n", -1));
    EXPECT_EQ(-1, GetInt(o, "a", -1));
    EXPECT_EQ(-1, GetInt(o, "missing", -1));
    EXPECT_DOUBLE_EQ(2.9, GetDouble(o, "d"));
    EXPECT_DOUBLE_EQ(5.0, GetDouble(o, "i"));
    EXPECT_DOUBLE_EQ(-1.0, GetDouble(o, "s", -1.0));
    EXPECT_EQ("x", GetString(o, "s"));
    EXPECT_EQ(QString::fromUtf8("中文"), GetString(o, "zh"));
    // GetString does not turn numbers into text and falls back to the default; ToText is the
    // function that does.
    EXPECT_EQ("dflt", GetString(o, "i", "dflt"));
    EXPECT_TRUE(GetBool(o, "b"));
    EXPECT_FALSE(GetBool(o, "i"));
    EXPECT_EQ("5", ToText(Member(o, "i")));
    EXPECT_EQ("2.9", ToText(Member(o, "d")));
    // Members of something that is not an object read as missing.
    EXPECT_TRUE(Member(json("[1]"), "i").isNull());
    EXPECT_TRUE(Member(json("\"s\""), "i").isNull());

    // Starts with a value, so that the null afterwards proves a failed parse clears the output
    // rather than leaving old data in it.
    Json::Value out(5);
    EXPECT_FALSE(Parse(std::string(""), &out));
    EXPECT_TRUE(out.isNull());
    EXPECT_FALSE(Parse(QString("<html>"), &out));
    EXPECT_FALSE(Parse(QString("{\"a\":"), &out));
    EXPECT_TRUE(Parse(QString("[]"), &out));
    // The same "[]" that Parse has just accepted is refused here, because ParseObject wants an
    // object at the top.
    EXPECT_FALSE(ParseObject(QString("[]"), &out));
    EXPECT_TRUE(ParseObject(QString("{\"a\":1}"), &out));
    EXPECT_EQ(1, GetInt(out, "a"));
}

} // namespace
