// Two roads of the older window against the stand-in, as the demo user, with
// the real mini window and the real search page (312): a key word typed into
// the mini window's searcher ends in the count of models found under its box,
// whose link shows the results; a model file downloaded from a card of the
// grid ends in its line of the mini window's transfer window.
#include "data/session/Cache_DataDriver.h"
#include "legacy/bars/SearchResultList.h"
#include "legacy/bars/Ui_KeySearcher.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/BrowseModeSmall_RowItem.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "legacy/browse/MainPageModelBrowseSearch.h"
#include "legacy/mini/MiniMain.h"
#include "legacy/buttons/Ui_MyGifButton.h"
#include "legacy/mini/MiniMainBottom.h"
#include "legacy/mini/MiniMainMenu.h"
#include "legacy/mini/MiniMainMiddle.h"
#include "legacy/mini/MiniMainTop.h"
#include "legacy/windows/TransferHistoryWidget.h"
#include "legacy/windows/TransferHistory_RowItem.h"
#include "legacy/windows/TransferHistory_ViewTable.h"
#include "shell/SignedInHubTest.h"
#include "support/AnsweringAsker.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <memory>

void VoqInitResources();

namespace {

// Text as typed into the edit, then Return.
void TypeAndReturn(QWidget *edit, const QString &text)
{
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(edit, &a);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
}

class MiniSearchAndTransfer : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        pageBefore = hub->GetCurrentPageId();
        hub->CreatePageDrivers();
        // Every model type: the stand-in's chairs are .skp models.
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetModelType(-1);
        mini = std::make_unique<MiniMain>(nullptr);
        mini->show();
        page = std::make_unique<MainPageModelBrowseSearch>(312, nullptr);
        page->resize(1000, 640);
    }
    void TearDown() override
    {
        WaitForListLoads();
        page.reset();
        mini.reset();
        WaitForListLoads();
        hub->GetPageDriver(312)->SetKeyword(QString());
        hub->SetCurrentPageId(pageBefore);
        SignedInHubTest::TearDown();
    }

    int pageBefore = -1;
    std::unique_ptr<MiniMain> mini;
    std::unique_ptr<MainPageModelBrowseSearch> page;
};

TEST_F(MiniSearchAndTransfer, TheSearcherShowsTheCountOfModelsFoundAndItsLinkTheResults)
{
    Ui_KeySearcher *searcher = mini->Top()->Searcher();
    SearchResultList *results = searcher->ResultList();
    EXPECT_TRUE(results->isHidden());
    const struct
    {
        const char *typed;
        const char *shown;
        const char *keyword;  // what the search page's driver searches
    } rows[] = {
        {"餐椅", "<u>45 个模型</u>", "餐椅"},
        {"没有'这样的'模型", "<u>0 个模型</u>", "没有这样的模型"},
        {"餐椅 0", "<u>9 个模型</u>", "餐椅 0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        // From another panel and another page: the search brings the menu and
        // the results.
        mini->GetMiddle()->SwitchPage(MiniMainMiddle::PanelTasks);
        hub->SwitchPage(300);
        results->hide();
        TypeAndReturn(searcher->Edit(), QString::fromUtf8(row.typed));
        EXPECT_EQ(hub->GetPageDriver(312)->GetQuery().Get_Keyword(), QString::fromUtf8(row.keyword));
        EXPECT_FALSE(mini->GetMiddle()->MainMenu()->isHidden());
        EXPECT_EQ(hub->GetCurrentPageId(), 312);
        EXPECT_TRUE(page->isVisible());
        ASSERT_TRUE(WaitUntil([&] { return results->isVisible(); }));
        EXPECT_EQ(results->ModelLink()->text(), QString::fromUtf8(row.shown));
        EXPECT_FALSE(results->TextureLink()->isVisibleTo(results));
        // Under the box.
        const QPoint corner = searcher->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(results->geometry(), QRect(corner.x() + 5, corner.y() + 35, 250, 20));
        WaitForListLoads();
    }
    // The link shows the results page again.
    hub->SwitchPage(300);
    ASSERT_FALSE(page->isVisible());
    QTest::mouseClick(results->ModelLink(), Qt::LeftButton);
    EXPECT_TRUE(page->isVisible());
}

TEST_F(MiniSearchAndTransfer, AModelDownloadedFromTheGridHasItsLineInTheTransferWindow)
{
    hub->Slot_key_search_changed("餐椅");
    hub->Slot_do_key_search();
    BrowseModeSmall_ViewTable *grid = page->GetBrowseList()->GetViewTable();
    BrowseModeSmall_RowItem *chair = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        if (grid->is_building())
            return false;
        for (auto *card : page->findChildren<BrowseModeSmall_RowItem *>()) {
            if (card->Item().Get_Id() == 701)
                chair = card;
        }
        return chair != nullptr;
    }));
    const QString file = hub->GetModelDownloadPathFromUrl(chair->Item().Get_SkpFile());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));

    // The card's button: the server allows the free chair, the file comes.
    AnsweringAsker asker(0);
    chair->slot_this_clicked();
    ASSERT_TRUE(WaitUntil([&] { return RecordOf(701).Get_TransferType() == 2; }));
    EXPECT_GT(QFileInfo(file).size(), 0);

    // The transfer window opens on its button; the chair's line is under the
    // downloaded tab, finished, and opens the file's folder.
    MiniMainBottom *bottom = mini->Bottom();
    QTest::mouseClick(bottom->TransferButton(), Qt::LeftButton);
    TransferHistoryWidget *window = bottom->TransferWindow();
    ASSERT_FALSE(window->isHidden());
    window->Slot_Menu_changed(2);
    TransferHistory_RowItem *line = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (TransferHistory_RowItem *row : window->list()->Rows()) {
            if (row->ItemId() == 701)
                line = row;
        }
        return line != nullptr;
    }));
    EXPECT_TRUE(line->isVisibleTo(window));
    EXPECT_EQ(line->nameLabel()->text(), "701.skp");
    EXPECT_EQ(line->statusLabel()->text(), "传输完成");
    EXPECT_EQ(line->Record().Get_LocalPath(), file);
    EXPECT_TRUE(line->openDirButton()->isVisibleTo(line));
    window->hide();
}

} // namespace
