// The keyed value cache: absent groups and keys, the two independent stores,
// copies in and out, and use from several threads at once.
#include "data/net/DataCache.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(DataCache, AbsentGroupsAndKeysReadAsEmpty)
{
    DataCache cache;
    EXPECT_TRUE(cache.GetText("g", "k").isEmpty());
    EXPECT_TRUE(cache.GetJson("g", "k").isNull());
    EXPECT_FALSE(cache.HasJson("g", "k"));

    cache.SetText("g", "k", "v");
    cache.SetJson("g", "k", Json::Value(1));
    EXPECT_TRUE(cache.GetText("g", "other").isEmpty());
    EXPECT_TRUE(cache.GetText("G", "k").isEmpty());  // case-sensitive
    EXPECT_TRUE(cache.GetJson("g", "other").isNull());
    EXPECT_FALSE(cache.HasJson("g", "other"));
    EXPECT_FALSE(cache.HasJson("other", "k"));
}

TEST(DataCache, StoresAreIndependentAndLaterValuesReplace)
{
    DataCache cache;
    cache.SetText("ApiGetSceneQueryParams", "CurrentCityId", "12");
    cache.SetJson("ApiGetSceneQueryParams", "CurrentCityId", Json::Value("json"));
    EXPECT_EQ("12", cache.GetText("ApiGetSceneQueryParams", "CurrentCityId"));
    EXPECT_EQ("json", cache.GetJson("ApiGetSceneQueryParams", "CurrentCityId").asString());

    cache.SetText("ApiGetSceneQueryParams", "CurrentCityId", "13");
    cache.SetJson("ApiGetSceneQueryParams", "CurrentCityId", Json::Value(7));
    EXPECT_EQ("13", cache.GetText("ApiGetSceneQueryParams", "CurrentCityId"));
    EXPECT_EQ(7, cache.GetJson("ApiGetSceneQueryParams", "CurrentCityId").asInt());

    cache.SetText("g", "empty", "");
    EXPECT_TRUE(cache.GetText("g", "empty").isEmpty());
    cache.SetJson("g", "null", Json::Value());
    EXPECT_TRUE(cache.HasJson("g", "null"));  // stored, though null
}

TEST(DataCache, ValuesAreCopies)
{
    DataCache cache;
    Json::Value value(Json::objectValue);
    value["a"] = 1;
    cache.SetJson("g", "k", value);
    value["a"] = 2;
    EXPECT_EQ(1, cache.GetJson("g", "k")["a"].asInt());

    Json::Value out = cache.GetJson("g", "k");
    out["a"] = 3;
    EXPECT_EQ(1, cache.GetJson("g", "k")["a"].asInt());
}

// A derived driver may replace an operation (the style-sheet driver ignores
// SetText) and still fill the store through the base.
class ReadOnlyTexts : public DataCache
{
public:
    ReadOnlyTexts() { DataCache::SetText("common_confirm_button", "txt", "x"); }
    void SetText(const QString &, const QString &, const QString &) override {}
};

TEST(DataCache, DerivedDriverCanReplaceSetText)
{
    ReadOnlyTexts cache;
    DataCache &base = cache;
    base.SetText("common_confirm_button", "txt", "changed");
    EXPECT_EQ("x", base.GetText("common_confirm_button", "txt"));
}

TEST(DataCache, ManyThreadsAtOnce)
{
    DataCache cache;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&cache, t] {
            const QString group = QString("g%1").arg(t % 2);
            for (int i = 0; i < 500; ++i) {
                const QString key = QString("k%1_%2").arg(t).arg(i);
                cache.SetText(group, key, key);
                cache.SetJson(group, key, Json::Value(i));
                cache.GetText(group, QString("k%1_%2").arg((t + 1) % 8).arg(i));
                cache.HasJson(group, key);
            }
        });
    }
    for (auto &th : threads)
        th.join();
    for (int t = 0; t < 8; ++t) {
        const QString group = QString("g%1").arg(t % 2);
        for (int i = 0; i < 500; i += 99) {
            const QString key = QString("k%1_%2").arg(t).arg(i);
            EXPECT_EQ(key, cache.GetText(group, key));
            EXPECT_EQ(i, cache.GetJson(group, key).asInt());
        }
    }
}

} // namespace
