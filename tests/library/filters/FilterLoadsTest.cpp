// Filter tables whose loads overlap: the material brand line against the
// stand-in while the category changes under a slow server, and a thousand
// loads of one tag line while its list changes. Each ends on the answer to
// the newest request.
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/brands/FoldableTagsFilterBrandMat_ViewTable.h"
#include "library/filters/tags/FoldableTagsFilterStyle_ViewTable.h"
#include "support/DataDirTest.h"
#include "support/ListLoads.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "widgets/lists/ListTableCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

void VoqInitResources();

namespace {

QList<int> TagIds(IF_FoldableTagsFilter_ViewTable &table)
{
    QList<int> ids;
    for (const TagItemDataModel &tag : table.Tags())
        ids << tag.Get_Id();
    return ids;
}

// Settles every load and delivers what they posted.
void Settle()
{
    WaitForListLoads();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class FilterLoads : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        page = std::make_unique<QWidget>();
        page->resize(1100, 600);
    }
    void TearDown() override
    {
        page.reset();
        WaitForListLoads();
        driver->ResetUserData();
        DemoPlatformTest::TearDown();
    }

    Voq_VR_DataDriver *driver = nullptr;
    std::unique_ptr<QWidget> page;
};

// The demo brands by category: 3 has brand 7, 5 has 7 and 8, 6 has 8 and 7.
// Each row starts on category 6, then chooses the categories in order, each
// once the previous request reached the server (a quick one also answered).
TEST_F(FilterLoads, TheBrandLineEndsOnTheNewestCategory)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    enum Answer { Quick, Late, Fails };
    struct Choice
    {
        int category;
        Answer answer;
    };
    const struct
    {
        const char *name;
        QList<Choice> choices;
        QList<int> brands;  // the line at the end
        int dropped;
    } cases[] = {
        {"first late, then second", {{3, Late}, {5, Quick}}, {7, 8}, 1},
        {"second late, then third", {{5, Quick}, {3, Late}, {6, Quick}}, {8, 7}, 1},
        {"the newest fails", {{3, Late}, {5, Fails}}, {8, 7}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        driver->ResetUserData();
        server->sim().clearFaults();
        FoldableTagsFilterBrandMat_ViewTable line(page.get(), 0);
        line.SetLineWidth(1000);
        QSignalSpy built(&line, &Father_Table_Flow_FastReload::signal_reload);
        driver->SetMaterialCenterParam("ctg", "6");
        line.start_load(0);
        Settle();
        ASSERT_EQ(TagIds(line), (QList<int>{8, 7}));
        ASSERT_EQ(line.row_list().size(), 2);
        // Category 6 is remembered for the session: ask the server again.
        driver->ResetUserData();

        const int droppedBefore = ListTableCore::dropped_answers();
        const int builtBefore = built.count();
        for (const Choice &choice : c.choices) {
            const std::string route = "/rest/material/api/ctg/" + std::to_string(choice.category) + "/brand";
            const size_t sent = server->sim().requestsTo(route).size();
            if (choice.answer == Late) {
                sim::Fault late;
                late.kind = sim::Fault::Kind::Slow;
                late.delayMs = 2000;
                server->sim().addFault(route, late);
            } else if (choice.answer == Fails) {
                server->sim().addFault(route, NotJsonFault());
            }
            driver->SetMaterialCenterParam("ctg", QString::number(choice.category));
            line.start_load(0);
            ASSERT_TRUE(WaitUntil([&] { return server->sim().requestsTo(route).size() > sent; }));
            if (choice.answer == Quick && &choice != &c.choices.last()) {
                ASSERT_TRUE(WaitUntil([] { return ListTableCore::running_loads() == 0; }));
            }
        }
        Settle();

        EXPECT_EQ(TagIds(line), c.brands);
        EXPECT_EQ(line.row_list().size(), c.brands.size()) << "the rows are those of the list";
        EXPECT_EQ(ListTableCore::dropped_answers() - droppedBefore, c.dropped);
        EXPECT_GT(built.count(), builtBefore);
    }
}

// A thousand loads of one style line, the style list changing between them
// (the scene driver's list is read by each load on its own thread): the line
// ends with the list of the last start, its rows built from it.
TEST_F(FilterLoads, AThousandOverlappingLoadsOfOneLineEndOnTheLastList)
{
    const std::string lists[] = {
        R"({"success":true,"result":{"attrbuteList":[{"id":189,"itemList":[{"id":1,"name":"现代"},{"id":2,"name":"中式"}]}],"brandList":[]}})",
        R"({"success":true,"result":{"attrbuteList":[{"id":189,"itemList":[{"id":3,"name":"北欧"},{"id":4,"name":"工业"},{"id":5,"name":"田园"}]}],"brandList":[]}})",
    };
    FoldableTagsFilterStyle_ViewTable line(page.get(), 189);
    line.SetLineWidth(1000);
    const int droppedBefore = ListTableCore::dropped_answers();
    const int loads = 1000;
    for (int i = 0; i < loads; ++i) {
        ASSERT_TRUE(driver->ParseSceneQueryParams(lists[i % 2], "Test"));
        line.start_load(189);
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    Settle();

    EXPECT_EQ(line.newest_generation(), quint64(loads));
    EXPECT_EQ(TagIds(line), (QList<int>{3, 4, 5}));
    ASSERT_EQ(line.row_list().size(), 3);
    EXPECT_LT(ListTableCore::dropped_answers() - droppedBefore, loads) << "the newest answer was applied";
}

} // namespace
