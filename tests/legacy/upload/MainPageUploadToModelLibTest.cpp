// The batch model upload page and its progress overlay: the folder choice,
// the refusals of start, the overlay's states and its line breaks.
#include "data/records/MenuItemDataModel.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu_FirstLevel.h"
#include "legacy/upload/categories/ModelCategoryTree.h"
#include "legacy/upload/max/MainPageUploadToModelLib.h"
#include "legacy/upload/max/PageUploadToModelLib_Doing.h"
#include "tools/layout-check/LayoutCheck.h"
#include "shell/UiDriverManager.h"
#include "support/AnsweringAsker.h"
#include "support/DataDirTest.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A category tree with fixed content: one branch, id 653, holding one leaf, id 654. Changing the
// menu type and reloading do nothing here, so the two nodes stay as the constructor built them and
// tests can pick either through Click.
class OneLeafTree : public ModelCategoryTree
{
public:
    explicit OneLeafTree(QWidget *parent) : ModelCategoryTree(parent)
    {
        leaf = new MenuItemDataModel;
        leaf->Set_Id(654);
        leaf->Set_Name("立交桥");
        branch.Set_Id(653);
        branch.AddChild(leaf);
    }
    void SetMenuType(int) override {}
    void Reload() override {}
    // Emits the tree's own click signal with the node's id and pointer, so a test can choose the
    // branch or the leaf without laying out or hitting a row.
    void Click(MenuItemDataModel *node) { emit signal_side_bar_filter_menu_item_clicked(304, node->GetId(), node); }
    MenuItemDataModel branch;
    MenuItemDataModel *leaf = nullptr;
};

// Builds the page with two replaced hooks: the factory hands out a OneLeafTree and keeps its
// pointer in `tree`, and the folder picker answers from `picked`. No real dialog opens, and each
// folder request is recorded in `asked`.
class BatchUploadPage : public DataDirTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from that function; the macro also
        // ends this one, so no page is built on a half-made data directory.
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        // Both hooks go in before the page is constructed, so whatever it creates or asks for
        // reaches them. The earlier ones are kept for TearDown.
        previousTree = ModelCategoryTree::SetFactory([this](int, QWidget *parent) {
            tree = new OneLeafTree(parent);
            return tree;
        });
        // Records the request as caption|start and returns `picked`; while that is still empty,
        // the answer counts as a cancelled dialog.
        previousFolder = MessageAsker::SetFolderPicker([this](const QString &caption, const QString &start) {
            asked << caption + "|" + start;
            return picked;
        });
        page = std::make_unique<MainPageUploadToModelLib>();
        page->resize(700, 520);
        page->show();
        overlay = page->overlay();
    }
    void TearDown() override
    {
        // The page goes first, while the hooks it was built with and the data directory are still
        // there. The hooks capture this fixture, so they must be put back before it is destroyed.
        page.reset();
        MessageAsker::SetFolderPicker(previousFolder);
        ModelCategoryTree::SetFactory(previousTree);
        DataDirTest::TearDown();
    }

    // The overlay as the state table names it.
    QString State() const
    {
        // Hidden is tested first because an ended overlay that has been closed must read as
        // hidden, not ended.
        if (overlay->isHidden())
            return "hidden";
        if (overlay->IsFinished())
            return "ended";
        // IsPaused holds both before the first click and after a later pause, so the button's text
        // tells the two apart.
        return overlay->IsPaused() ? (overlay->pauseButton()->text() == "开始" ? "ready" : "paused") : "running";
    }

    ModelCategoryTree::Factory previousTree;
    MessageAsker::FolderPicker previousFolder;
    OneLeafTree *tree = nullptr;
    QStringList asked;
    QString picked;
    std::unique_ptr<MainPageUploadToModelLib> page;
    PageUploadToModelLib_Doing *overlay = nullptr;
};

TEST_F(BatchUploadPage, TheFolderChoiceAndTheRefusalsOfStart)
{
    EXPECT_EQ(MMSCMibSingleton<UiDriverManager>::instance()->GetUi(317), page.get());
    AnsweringAsker asker;
    QTest::mouseClick(page->startButton(), Qt::LeftButton);  // no folder
    QTest::mouseClick(page->chooseDirButton(), Qt::LeftButton);  // cancelled: nothing changes
    EXPECT_EQ(page->directoryEdit()->text(), "");
    EXPECT_EQ(asked, QStringList{"选择目录:|/"});  // "C:/" is the root file system
    // The backslash checks that the page normalises what the picker returns: a home of /h gives
    // /h\models, and the edit must show /h/models/, with a closing slash.
    picked = home.path() + "\\models";
    QDir().mkpath(home.path() + "/models");
    QTest::mouseClick(page->chooseDirButton(), Qt::LeftButton);
    EXPECT_EQ(page->directoryEdit()->text(), home.path() + "/models/");
    QTest::mouseClick(page->startButton(), Qt::LeftButton);  // no category
    // The first-level choice comes before `tree` is used, since that pointer is null until the
    // page has asked the factory for a tree.
    page->chooser()->firstLevel()->slot_this_clicked(0, 2);
    tree->Click(&tree->branch);
    QTest::mouseClick(page->startButton(), Qt::LeftButton);  // not a leaf
    // One text for each refused start, in order: no folder, no category, then a branch in place of
    // a leaf. The cancelled folder choice adds none.
    EXPECT_EQ(asker.texts(), (QStringList{"选择的目录无效，请检查后再试", "请继续选择分类。(分类必须选择到最后一级)",
                                          "请继续选择分类。(分类必须选择到最后一级)"}));
    EXPECT_EQ(State(), "hidden");
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    EXPECT_EQ(asker.texts().last(), "应该 执行 清空选择 了；测试");
    EXPECT_EQ(page->directoryEdit()->text(), home.path() + "/models/");  // nothing is cleared

    // The folder from the earlier choice still stands, so picking the leaf is all that start still
    // needs. It then opens the overlay in its ready state, not yet running.
    tree->Click(tree->leaf);
    QTest::mouseClick(page->startButton(), Qt::LeftButton);
    EXPECT_EQ(State(), "ready");
    // The overlay covers the page, whatever size the page takes.
    EXPECT_EQ(overlay->geometry(), QRect(QPoint(0, 0), page->size()));
    page->resize(900, 700);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 900, 700));
}

// The overlay's texts and bar stay inside its 280-pixel panel, none cut.
TEST_F(BatchUploadPage, TheOverlaysPartsStayInsideItsPanel)
{
    overlay->Start("/m/");
    // Lets pending layout and show events run, so the geometry read below is the final one.
    QCoreApplication::processEvents();
    // The panel is reached as the bar's parent, which puts the bar's geometry in the same
    // coordinates as the panel's rect.
    QWidget *panel = overlay->progressBar()->parentWidget();
    EXPECT_TRUE(panel->rect().contains(overlay->progressBar()->geometry()));
    const QStringList findings = LayoutCheck::Check(overlay);
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
}

// The steps act on one overlay in sequence, so each row starts from the state the previous one
// left and rows can't be reordered or run alone. Progress while paused changes the file name but
// not the state, and 5 of 5 ends the upload even from ready.
TEST_F(BatchUploadPage, TheOverlayMovesThroughItsStates)
{
    AnsweringAsker asker;
    const struct
    {
        const char *name;
        std::function<void()> act;
        // Index of the button that answers a question: 0 is Yes and 1 is Cancel. Steps that ask
        // nothing ignore it.
        int answer;
        const char *state;
        // Null means that the pause button must be hidden.
        const char *pauseText;
        const char *stopText;
        const char *status;
    } steps[] = {
        {"start", [this] { overlay->Start("/m/"); }, 0, "ready", "开始", "终止", "正在上传：---"},
        {"first click", [this] { QTest::mouseClick(overlay->pauseButton(), Qt::LeftButton); }, 0, "running", "暂停", "终止", "正在上传：---"},
        {"second click", [this] { QTest::mouseClick(overlay->pauseButton(), Qt::LeftButton); }, 0, "paused", "继续", "终止", "正在上传：---"},
        {"progress", [this] { overlay->slot_update_progress(2, 5, "b.max"); }, 0, "paused", "继续", "终止",
         "正在上传：b.max"},
        {"stop declined", [this] { QTest::mouseClick(overlay->stopButton(), Qt::LeftButton); }, 1, "paused", "继续", "终止", "正在上传：b.max"},
        {"stop confirmed", [this] { QTest::mouseClick(overlay->stopButton(), Qt::LeftButton); }, 0, "ended", nullptr, "完成", "上传终止！"},
        {"start again", [this] { overlay->Start("/n/"); }, 0, "ready", "开始", "终止", "正在上传：---"},
        {"progress to the end", [this] { overlay->slot_update_progress(5, 5, "e.max"); }, 0, "ended", nullptr, "完成",
         "上传结束！"},
        {"finished: stop hides", [this] { QTest::mouseClick(overlay->stopButton(), Qt::LeftButton); }, 0, "hidden", nullptr, "完成", "上传结束！"},
    };
    for (const auto &step : steps) {
        // Set before the step runs, because the question is asked and answered inside the click.
        asker.SetAnswer(step.answer);
        step.act();
        EXPECT_EQ(State(), step.state) << step.name;
        if (step.pauseText) {
            EXPECT_FALSE(overlay->pauseButton()->isHidden()) << step.name;
            EXPECT_EQ(overlay->pauseButton()->text(), step.pauseText) << step.name;
        } else {
            EXPECT_TRUE(overlay->pauseButton()->isHidden()) << step.name;
        }
        EXPECT_EQ(overlay->stopButton()->text(), step.stopText) << step.name;
        EXPECT_EQ(overlay->statusLabel()->text(), step.status) << step.name;
    }
    // Only the stops asked, with Yes and Cancel.
    ASSERT_EQ(asker.questions().size(), 2);
    // The stop that was declined and the one that was confirmed each asked; the stop after the end
    // hides the overlay without a question.
    EXPECT_EQ(asker.questions()[0].title, "确认:");
    EXPECT_EQ(asker.questions()[0].text, "确定要终止本次上传任务?");
    EXPECT_EQ(asker.questions()[0].buttons, (QStringList{"Yes", "Cancel"}));
    // A new start keeps the bar and the count.
    overlay->Start("/o/");
    // Left over from the 5 of 5 progress step, two starts ago; only the directory text follows the
    // new start.
    EXPECT_EQ(overlay->countLabel()->text(), "5/5");
    EXPECT_EQ(overlay->progressBar()->value(), 5);
    EXPECT_EQ(overlay->directoryLabel()->text(), "目录：/o/");
}

// Breaks go in at positions 40, 80, 120 of the text as it grows, and each inserted break takes two
// of those positions, so later full lines hold 38 characters. With 100 characters: a break at 40
// makes 102, one at 80 closes a line of 38 and makes 104, and 120 is past the end, leaving 22. A
// text of exactly 40 still gets its break, hence the empty last line.
TEST_F(BatchUploadPage, LongTextsAreBrokenAfterFortyCharactersAsTheyGrow)
{
    const struct
    {
        int length;
        QList<int> lines;  // the lengths of the lines
    } rows[] = {{0, {0}}, {39, {39}}, {40, {40, 0}}, {80, {40, 38, 2}}, {100, {40, 38, 22}}, {120, {40, 38, 38, 4}}};
    for (const auto &row : rows) {
        QString text;
        // Cycling letters make lost or swapped characters visible in the comparison below.
        for (int i = 0; i < row.length; ++i)
            text += QChar('a' + i % 26);
        const QString broken = PageUploadToModelLib_Doing::InsertLineBreaks(text);
        QList<int> lengths;
        // split keeps empty parts, so a trailing break counts as a line of length 0 and an empty
        // text as one such line.
        for (const QString &line : broken.split("\r\n"))
            lengths << line.size();
        EXPECT_EQ(lengths, row.lines) << row.length;
        // remove works in place, so it runs on a copy; without its breaks the text must be the
        // original again.
        EXPECT_EQ(QString(broken).remove("\r\n"), text) << row.length;
    }
}

} // namespace
