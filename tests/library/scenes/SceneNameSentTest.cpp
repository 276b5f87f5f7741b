// The name a purchase sends (the pay request's "articleName") is the scene's
// record's, whole and as written, whichever caller asks: the library card
// (whose label shows it cut) and the detail popup (whose label shows it cut
// too). The stand-in records what it got.
#include "library/scenes/FormSceneItemDetail_V1.h"
#include "library/scenes/SceneDetailFixture.h"

#include "platform-sim/RuntimeState.h"
#include "platform-sim/SessionState.h"
#include "support/AnsweringAsker.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char kPay[] = "/legacy/pay/nimbrelPay";

// Names a label would cut (past 22 characters) or take as markup.
const char *const kNames[] = {
    "现代客厅",
    "一个名字很长很长的现代简约风格三室两厅大户型客厅设计方案",
    "A & B <loft>",
    "<p>现代客厅</p> & \"quoted\" 'one' — 加长加长加长加长加长的名字",
};

class SceneNameSent : public SceneDetailFixture
{
protected:
    // The stand-in's scene takes the name and a price of 10 points.
    void NameScene(int id, const char *name)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::SimScene &scene = server->sim().area<sim::RuntimeState>().scenes[id];
        ASSERT_EQ(scene.id, id);
        scene.name = name;
        scene.price = 10;
        server->sim().area<sim::SessionState>().scenePrices[id] = 10;
    }

    // Runs the press and returns the articleName of the pay request it made.
    std::string PaidName(const std::function<void()> &press)
    {
        const size_t before = server->sim().requestsTo(kPay).size();
        press();
        if (!WaitUntil([&] { return server->sim().requestsTo(kPay).size() > before; }))
            return "<no pay request>";
        const auto pays = server->sim().requestsTo(kPay);
        return pays.back().hasParam("articleName") ? pays.back().param("articleName") : "<absent>";
    }

    AnsweringAsker asker{0};  // the payment's box: 确定
};

TEST_F(SceneNameSent, TheLibraryCardSendsItsRecordsName)
{
    const int ids[] = {2, 3, 4, 11};
    for (size_t i = 0; i < std::size(kNames); ++i)
        ASSERT_NO_FATAL_FAILURE(NameScene(ids[i], kNames[i]));
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    for (size_t i = 0; i < std::size(kNames); ++i) {
        SCOPED_TRACE(kNames[i]);
        PageVRSceneLibListView_RowItem *card = Card(ids[i]);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->Item().Get_Name(), QString::fromUtf8(kNames[i]));
        EXPECT_EQ(PaidName([&] { card->slot_btn_operation_clicked(); }), kNames[i]);
    }
}

TEST_F(SceneNameSent, TheDetailPopupSendsItsRecordsName)
{
    const int ids[] = {31, 41, 42, 43};
    for (size_t i = 0; i < std::size(kNames); ++i)
        ASSERT_NO_FATAL_FAILURE(NameScene(ids[i], kNames[i]));
    for (size_t i = 0; i < std::size(kNames); ++i) {
        SCOPED_TRACE(kNames[i]);
        auto *popup = new FormSceneItemDetail_V1(owner.get());
        popup->Slot_ReloadThisUI("FormSceneItemDetail", SceneJson(ids[i]));
        EXPECT_EQ(PaidName([&] { popup->slot_btn_operation_clicked(); }), kNames[i]);
        delete popup;
    }
}

} // namespace
