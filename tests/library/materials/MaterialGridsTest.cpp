// The two material grids against the stand-in: paging by 10 and by 12, the
// cards of a page, and the reloads that turn one card's collect state.
#include "library/materials/MaterialCentreFixture.h"

#include "data/net/ThisJsonCommon.h"
#include "support/WaitUntil.h"
#include "support/SimFaults.h"
#include "library/materials/PageMatCenterListView.h"
#include "library/materials/PageMatCenterListViewForBrand.h"
#include "library/materials/PageMatCenterListView_RowItem.h"
#include "library/materials/PageMatCenterListView_ViewTable.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/GN_QLabel.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QTextDocument>
#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class MaterialGrids : public MaterialCentreTest
{
protected:
    // The grid of the signed-in account's kind, page 1 of the subcategory
    // of the demo paints (ordinary) or of the brand's own materials.
    PageMatCenterListView *MakeGrid(bool brand)
    {
        PageMatCenterListView *grid = brand ? new PageMatCenterListViewForBrand(owner.get())
                                            : new PageMatCenterListView(owner.get());
        grid->resize(1000, 700);
        for (const char *key : {"style", "obrand", "keywords"}) {
            vr->SetMaterialCenterParam(key, QString());
            vr->SetBrandMaterialParam(key, QString());
        }
        vr->SetBrandMaterialParam("space", QString());
        vr->SetMaterialCenterParam("ctg", "3");
        grid->Reload();
        Settle();
        return grid;
    }
    static PageMatCenterListView_RowItem *Card(PageMatCenterListView *grid, int id)
    {
        for (PageMatCenterListView_RowItem *card : grid->View()->Cards()) {
            if (card->MaterialId() == id)
                return card;
        }
        return nullptr;
    }
    static QList<int> Collected(PageMatCenterListView *grid)
    {
        QList<int> ids;
        for (PageMatCenterListView_RowItem *card : grid->View()->Cards()) {
            Json::Value json;
            ThisJsonCommon::Parse(card->Json().toStdString(), &json);
            const bool inJson = ThisJsonCommon::GetBool(json, "isCollected");
            EXPECT_EQ(inJson, card->IsCollected()) << card->MaterialId();
            EXPECT_EQ(card->FavourButton()->state(), card->IsCollected() ? 2 : 1) << card->MaterialId();
            if (card->IsCollected())
                ids << card->MaterialId();
        }
        return ids;
    }
};

TEST_F(MaterialGrids, PagesByTenAndByTwelve)
{
    const struct Case
    {
        const char *account;
        const char *password;
        bool brand;
        std::string path;
        int pages;
        int firstPageCards;
        int lastPageCards;
    } cases[] = {
        {"demo", "demo123", false, "/rest/material/api/page", 3, 10, 3},
        {"brand", "brand123", true, "/rest/material/api/pageb", 2, 12, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account);
        ASSERT_NO_FATAL_FAILURE(SignInAgain(c.account, c.password));
        PageMatCenterListView *grid = MakeGrid(c.brand);
        EXPECT_EQ(grid->PageBar()->pageCount(), c.pages);
        EXPECT_EQ(grid->View()->Cards().size(), c.firstPageCards);
        EXPECT_EQ(Field(c.path, "page"), "1");
        // The last page from the bar; the bar stays there.
        emit grid->PageBar()->currentPageChanged(300, c.pages);
        Settle();
        EXPECT_EQ(Field(c.path, "page"), std::to_string(c.pages));
        EXPECT_EQ(grid->View()->Cards().size(), c.lastPageCards);
        EXPECT_EQ(grid->PageBar()->currentPage(), c.pages);
        // A new query starts at page 1 again.
        grid->Reload();
        Settle();
        EXPECT_EQ(Field(c.path, "page"), "1");
        EXPECT_EQ(grid->PageBar()->currentPage(), 1);
        // A failed page keeps the cards and counts one page.
        server->sim().addFault(c.path, StatusFault(500, "{}"));
        emit grid->PageBar()->currentPageChanged(300, 2);
        Settle();
        EXPECT_EQ(grid->View()->Cards().size(), c.firstPageCards);
        EXPECT_EQ(grid->PageBar()->pageCount(), 1);
        delete grid;
    }
}

TEST_F(MaterialGrids, CardsOfThePaints)
{
    PageMatCenterListView *grid = MakeGrid(false);
    const QList<PageMatCenterListView_RowItem *> cards = grid->View()->Cards();
    ASSERT_EQ(cards.size(), 10);
    // Newest first: the three older paints, then the newest of the others.
    EXPECT_EQ(cards[0]->MaterialId(), 5010);
    PageMatCenterListView_RowItem *card = Card(grid, 4020);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->NameLabel()->text(), QStringLiteral("雾蓝20"));
    PageMatCenterListView_RowItem *longName = Card(grid, 4016);
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(longName->NameLabel()->text(), QStringLiteral("北欧白内墙乳胶漆...")) << "8 Chinese characters";
    EXPECT_EQ(longName->NameLabel()->toolTip(), Qt::convertFromPlainText(QStringLiteral("北欧白内墙乳胶漆16")));
    // An empty picture list shows the default picture at once (4020); a
    // listed one is fetched (4019).
    EXPECT_FALSE(card->HasPictureDownloader());
    EXPECT_FALSE(card->Picture()->pixmap(Qt::ReturnByValue).isNull());
    PageMatCenterListView_RowItem *fetched = Card(grid, 4019);
    ASSERT_NE(fetched, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !fetched->HasPictureDownloader(); }));
    // Tags: 4020 (i 19) has tag 1, 4018 (i 17) tag 2, 4019 (i 18) none.
    EXPECT_EQ(Card(grid, 4019)->TagPicture(), nullptr);
    // The favour button only while the pointer rests on the card.
    EXPECT_TRUE(card->FavourButton()->isHidden());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_FALSE(card->FavourButton()->isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    EXPECT_TRUE(card->FavourButton()->isHidden());
    EXPECT_EQ(card->FavourButton()->toolTip(), QStringLiteral("收藏"));
    delete grid;
}

TEST_F(MaterialGrids, ReloadKeysTurnOnlyTheirCard)
{
    for (bool brand : {false, true}) {
        SCOPED_TRACE(brand ? "brand grid" : "ordinary grid");
        if (brand) {
            ASSERT_NO_FATAL_FAILURE(SignInAgain("brand", "brand123"));
        }
        PageMatCenterListView *grid = MakeGrid(brand);
        const QString key = brand ? "PageMatCenterListViewForBrand" : "PageMatCenterListView";
        const QString other = brand ? "PageMatCenterListView" : "PageMatCenterListViewForBrand";
        const int id = grid->View()->Cards().value(4)->MaterialId();  // the fifth card
        const QList<int> before = Collected(grid);
        const QString on = QString("{\"id\": %1, \"isCollected\": true}").arg(id);
        const QString off = QString("{\"id\": %1, \"isCollected\": false}").arg(id);
        const struct Step
        {
            const char *what;
            QString key;
            QString json;
            bool collected;
        } steps[] = {
            {"a key with a suffix", key + "/x", on, false},
            {"the other grid's key", other, on, false},
            {"JSON that does not parse", key, "{\"id\": " + QString::number(id), false},
            {"the grid's key", key, on, true},
            {"back", key, off, false},
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            hub->Slot_GenericReloadUIByKeyName(step.key, step.json);
            QList<int> expected = before;
            if (step.collected)
                expected << id;
            std::sort(expected.begin(), expected.end(), std::greater<int>());
            QList<int> now = Collected(grid);
            std::sort(now.begin(), now.end(), std::greater<int>());
            EXPECT_EQ(now, expected);
            if (step.collected) {
                EXPECT_EQ(Card(grid, id)->FavourButton()->toolTip(), QStringLiteral("取消收藏"));
            }
        }
        delete grid;
    }
}

} // namespace
