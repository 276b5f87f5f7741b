// The material centre's detail popup leaves the centre's category panel in
// sight: both its columns (the kinds, and "全部" with the kinds of the kind)
// stay shown beside it. Centred in the whole 1120-pixel panel of the main
// window the popup (850 wide) started 135 in, over the second column (110 to
// 220), which disappeared under it. Another form keeps the overlay's centring.
#include "library/materials/MaterialCentreFixture.h"

#include "library/materials/FormMatItemDetail.h"
#include "library/materials/MainPageMatCenter.h"
#include "library/materials/MatCtgFilter.h"
#include "library/materials/MatCtgFilter_ViewTable.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "support/WaitUntil.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class MaterialPopupPlace : public MaterialCentreTest
{
protected:
    // Where a widget lies in the window.
    QRect InWindow(const QWidget *widget) const
    {
        return QRect(widget->mapTo(owner.get(), QPoint(0, 0)), widget->size());
    }
    static std::string Text(const QRect &r)
    {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
};

TEST_F(MaterialPopupPlace, TheDetailPopupLeavesTheCategoryPanelInSight)
{
    // As the main window holds them: the page under the title bar, the
    // overlay over the whole 1120 x 751 panel.
    owner->resize(1120, 751);
    auto *page = new MainPageMatCenter();
    page->setParent(owner.get());
    page->setGeometry(0, 60, 1120, 691);
    auto *overlay = new StageLevelWidgetsContainer(owner.get());
    overlay->setGeometry(0, 0, 1120, 751);
    owner->show();
    page->show();
    page->Refresh(true, false);
    MatCtgFilter *panel = page->CategoryFilter();
    ASSERT_TRUE(WaitUntil([&] {
        Settle();
        return panel->isVisible() && !panel->Level3List()->row_list().isEmpty();
    }));
    ASSERT_EQ(hub->GetUi(UiDriverManager::UiMatCenterPage), page);
    const QRect second = InWindow(panel->Level3List());
    const int rows = panel->Level3List()->row_list().size();

    overlay->Slot_ShowFormOnStageLevelByKeyName("FormMatItemDetail", "{\"id\":4020}");
    QWidget *popup = overlay->GetForm("FormMatItemDetail");
    ASSERT_NE(popup, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(popup->isVisible());
    const QRect popupRect = InWindow(popup);

    // The popup whole, inside the overlay, right of the category panel.
    EXPECT_EQ(popupRect.size(), QSize(FormMatItemDetail::PopupWidth, FormMatItemDetail::PopupHeight));
    EXPECT_TRUE(InWindow(overlay).contains(popupRect)) << "popup " << Text(popupRect);
    EXPECT_FALSE(popupRect.intersects(InWindow(panel)))
        << "popup " << Text(popupRect) << ", category panel " << Text(InWindow(panel));
    // The second column still shown, with its rows, where it was.
    EXPECT_TRUE(panel->Level3List()->isVisible());
    EXPECT_EQ(InWindow(panel->Level3List()), second);
    EXPECT_EQ(panel->Level3List()->row_list().size(), rows);

    // Another form keeps the overlay's centring.
    overlay->Slot_ShowFormOnStageLevelByKeyName("FormMatAddCollection", "4020");
    QWidget *collect = overlay->GetForm("FormMatAddCollection");
    ASSERT_NE(collect, nullptr);
    QApplication::processEvents();
    const QRect collectRect = InWindow(collect);
    EXPECT_LE(std::abs(collectRect.left() - (1120 - 1 - collectRect.right())), 1) << Text(collectRect);
}

} // namespace
