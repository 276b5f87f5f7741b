// The tag link of the album cards, one home for both the library's album card
// and the older collections pages' card: the link's text and the album JSON a
// card hands on once the tags form reported new tags.
#include "legacy/collections/PageCollectionsIndex_RowItem.h"
#include "library/cards/AlbumCardTags.h"
#include "library/cards/VRSceneListViewBase_RowItem.h"
#include "shell/SignedInHubTest.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QSignalSpy>

#include <json/json.h>

#include <gtest/gtest.h>

#include <functional>

void VoqInitResources();

namespace {

struct TagCase {
    const char *name;
    const char *albumJson;
    const char *tags;
    // Whether the JSON is an object whose "tags_name" becomes tags.
    bool rewritten;
};

const TagCase kTagCases[] = {
    {"tags replaced, the rest kept", R"({"id":5,"name":"客厅","tags_name":"旧","creator":{"id":9}})", "现代,北欧", true},
    {"tags added where there were none", R"({"id":6,"model_num":3})", "卧室", true},
    {"tags emptied", R"({"id":7,"tags_name":"a,b"})", "", true},
    {"styled text in", "{\n   \"id\" : 8,\n   \"tags_name\" : \"x\"\n}\n", "y", true},
    {"an array stays as it is", R"([1,2,3])", "a", false},
    {"a gateway page stays as it is", "<html>gateway</html>", "a", false},
    {"no text stays empty", "", "a", false},
};

// What the card's JSON must be after the reset, given the case.
void ExpectRewritten(const TagCase &c, const QString &out)
{
    if (!c.rewritten) {
        EXPECT_EQ(out, QString::fromUtf8(c.albumJson));
        return;
    }
    Json::Value before;
    Json::Value after;
    ASSERT_TRUE(Json::Reader().parse(c.albumJson, before));
    ASSERT_TRUE(Json::Reader().parse(out.toStdString(), after)) << out.toStdString();
    ASSERT_TRUE(after.isObject());
    EXPECT_EQ(after["tags_name"].asString(), std::string(c.tags));
    before["tags_name"] = c.tags;
    EXPECT_EQ(after, before);
    EXPECT_FALSE(out.trimmed().contains(QLatin1Char('\n'))) << "compact text, one line";
}

TEST(AlbumCardTags, TheJsonTakesTheNewTagsAndKeepsTheRest)
{
    EXPECT_EQ(AlbumCardTags::LinkText(QStringLiteral("现代,北欧")), QStringLiteral("标签：现代,北欧"));
    EXPECT_EQ(AlbumCardTags::LinkText(QString()), QStringLiteral("标签："));
    for (const TagCase &c : kTagCases) {
        SCOPED_TRACE(c.name);
        ExpectRewritten(c, AlbumCardTags::WithTags(QString::fromUtf8(c.albumJson), QString::fromUtf8(c.tags)));
    }
}

class AlbumCardTagReset : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
    }
};

// Both album cards: after the tags form's report the link shows the new tags
// and a click hands on the album JSON with them.
TEST_F(AlbumCardTagReset, BothCardsShowAndHandOnTheNewTags)
{
    struct Card {
        const char *name;
        // Makes the card under table from item, hands it tags as the form
        // would and clicks it: the link's text, the clicks and the last
        // click's album JSON.
        std::function<void(QWidget &table, const ListItemDataModel &item, const QString &tags, QString *link,
                           int *clicks, QString *json)>
            resetAndClick;
    };
    const Card cards[] = {
        {"the library's album card",
         [](QWidget &table, const ListItemDataModel &item, const QString &tags, QString *link,
            int *clicks, QString *json) {
             VRSceneListViewBase_RowItem card(&table);
             card.SetItemData(item);
             QSignalSpy clicked(&card, &VRSceneListViewBase_RowItem::signal_this_clicked);
             card.slot_ql_tags_reset(tags);
             *link = card.TagLink()->text();
             card.slot_this_clicked();
             *clicks = clicked.count();
             *json = clicked.last().value(1).toString();
         }},
        {"the collections page's album card",
         [](QWidget &table, const ListItemDataModel &item, const QString &tags, QString *link,
            int *clicks, QString *json) {
             PageCollectionsIndex_RowItem card(&table);
             card.SetData(1, item);
             QSignalSpy clicked(&card, &PageCollectionsIndex_RowItem::signal_this_clicked);
             card.slot_ql_tags_reset(tags);
             *link = card.TagsLink()->plainText();
             card.slot_this_clicked();
             *clicks = clicked.count();
             *json = clicked.last().value(1).toString();
         }},
    };
    for (const Card &card : cards) {
        for (const TagCase &c : kTagCases) {
            SCOPED_TRACE(std::string(card.name) + ": " + c.name);
            ListItemDataModel item;
            item.Set_Id(5);
            item.Set_Name(QStringLiteral("相册"));
            item.SetJson(c.albumJson);
            QWidget table;
            QString link;
            int clicks = 0;
            QString json;
            card.resetAndClick(table, item, QString::fromUtf8(c.tags), &link, &clicks, &json);
            EXPECT_EQ(link, QStringLiteral("标签：") + QString::fromUtf8(c.tags));
            EXPECT_EQ(clicks, 1);
            ExpectRewritten(c, json);
        }
    }
}

} // namespace
