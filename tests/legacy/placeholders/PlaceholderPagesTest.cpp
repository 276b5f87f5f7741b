// The placeholder pages with the UI hub, and the bordered popup frame.
#include "legacy/placeholders/MainPageArchitecture.h"
#include "legacy/placeholders/MainPageDownloadModel.h"
#include "legacy/placeholders/MainPageTemplet.h"
#include "legacy/widgets/Ui_BorderWidgetFrame.h"
#include "shell/UiDriverManager.h"
#include "data/records/ShowItemDataModel.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/DataDirTest.h"
#include "support/PictureLoads.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the placeholder pages and the popup frame directly and checks them through their
// accessors. The page tests share one hub, where constructing a page can register it under a
// number, so they look pages up by number and switch between them. The thumbnail test writes a
// picture where the hub's cache lookup leads, then holds the worker pool to tell the state before
// the load from the one after it. The frame test needs neither hub nor data folder and uses no
// fixture.
class PlaceholderPagesTest : public DataDirTest
{
protected:
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
};

TEST_F(PlaceholderPagesTest, ArchitectureRegistersAs303AndShowsThroughTheHub)
{
    MainPageArchitecture page(0);
    EXPECT_EQ(hub->GetUi(303), &page);
    EXPECT_EQ(hub->GetRegisteredUi(303), &page);
    EXPECT_TRUE(page.isHidden());
    hub->SwitchPage(303);
    EXPECT_TRUE(page.isVisible());
    // No page was registered here as 319, yet switching to it must still hide the one shown
    // before.
    hub->SwitchPage(319);
    EXPECT_TRUE(page.isHidden());
}

TEST_F(PlaceholderPagesTest, DownloadModelUnder318LeavesTheHubUnchanged)
{
    QWidget other;
    // A neighbour is registered first, so the test can see that building the download page neither
    // takes a number nor displaces a page already there.
    hub->RegisterUi(&other, 304);
    MainPageDownloadModel page(0);
    EXPECT_EQ(hub->GetUi(318), nullptr);
    EXPECT_EQ(hub->GetRegisteredUi(318), nullptr);
    EXPECT_EQ(hub->GetUi(304), &other);
    EXPECT_EQ(page.NameLabel()->text(), QString("名称名称名称名称名称"));
    EXPECT_EQ(page.DescriptionLabel()->text(), QString("描述描述描述描述描述"));
    page.slot_refresh_ctg_list();
    EXPECT_EQ(page.NameLabel()->text(), QString("名称名称名称名称名称"));
    EXPECT_TRUE(page.PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
}

// The item's cached thumbnail is read and decoded on a worker: the page has
// answered before it arrives.
TEST_F(PlaceholderPagesTest, TheDownloadModelsCachedThumbnailArrivesAfterThePageAnswered)
{
    MainPageDownloadModel page(0);
    ShowItemDataModel item;
    item.Set_Thumb("http://127.0.0.1/static/held/thumb.png");
    // The path is asked for with the item's own address, so the file written below sits exactly
    // where the page's lookup will go.
    const QString file = hub->GetPicCachePathFromUrl(item.Get_Thumbnail());
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file, "PNG"));
    {
        // The hold ends with this block. While it lives the picture must still be empty; only
        // after its release can the wait below succeed.
        transfertest::PoolHold hold;
        page.ShowItem(item);
        EXPECT_TRUE(page.PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    }
    ASSERT_TRUE(SettlePictureLoads());
    const QImage shown = page.PictureLabel()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
}

TEST_F(PlaceholderPagesTest, TempletStartsOnThreeAndCyclesThreeFourOneTwo)
{
    MainPageTemplet page(305, 0);
    EXPECT_EQ(hub->GetUi(305), &page);
    // Children of a hidden window are never visible in Qt, so without this every lookup below
    // would come back empty.
    page.show();
    auto visible = [&page] {
        std::vector<int> keys;
        for (int key = 1; key <= 4; ++key) {
            if (page.Picture(key)->isVisible())
                keys.push_back(key);
        }
        return keys;
    };
    // Each click lands on the picture shown and moves to the next: 3, 4, 1, 2. The fifth entry
    // proves the wrap back to 3.
    const std::vector<std::vector<int>> cycle = {{3}, {4}, {1}, {2}, {3}};
    for (size_t i = 0; i < cycle.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(visible(), cycle[i]);
        QTest::mouseClick(page.Picture(cycle[i].front()), Qt::LeftButton, {}, QPoint(2, 2));
    }
    // A key outside 1 to 4 hides all four pictures instead of keeping the last one.
    for (int outside : {0, 5, -1}) {
        page.ShowOnly(outside);
        EXPECT_TRUE(visible().empty()) << outside;
    }
}

TEST(BorderWidgetFrame, ContentStaysOnePixelInsideTheBorder)
{
    const struct
    {
        int w;
        int h;
    } sizes[] = {{200, 100}, {320, 60}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.w);
        Ui_BorderWidgetFrame frame(s.w, s.h, nullptr);
        EXPECT_TRUE(frame.windowFlags() & Qt::Popup);
        EXPECT_TRUE(frame.isHidden());
        auto *content = new QLabel("x");
        // With a tiny minimum and an expanding policy the label's text cannot influence its size,
        // so the layout alone decides it.
        content->setMinimumSize(1, 1);
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        frame.SetContent(content);
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        frame.ContentLayout()->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, 0);
        frame.show();
        // Applies the layout now instead of on a later event, so the geometry can be read at once.
        frame.layout()->activate();
        EXPECT_EQ(frame.size(), QSize(s.w, s.h));
        // For 200 by 100 the content starts at (1,1) and measures 198 by 98, which leaves one
        // pixel on each side.
        EXPECT_EQ(content->geometry(), QRect(1, 1, s.w - 2, s.h - 2));
        EXPECT_EQ(frame.BorderWidget()->geometry(), QRect(0, 0, s.w, s.h));
        EXPECT_TRUE(frame.BorderWidget()->styleSheet().contains("border:1px solid rgb(177,177,177)"));
    }
}

} // namespace
