// Rows made ahead while the window is idle: hidden, styled children of the
// rows' parent, in no layout, handed out once each and made again on demand.

#include "support/WaitUntil.h"
#include "widgets/lists/SpareRows.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A row that notes its polish (styled before it is ever shown).
class NotedRow : public QWidget
{
public:
    NotedRow()
    {
        auto *grid = new QGridLayout(this);
        grid->addWidget(new QLabel(QStringLiteral("name"), this), 0, 0);
    }
    bool polished = false;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Polish)
            polished = true;
        return QWidget::event(e);
    }
};

struct Rig
{
    Rig()
    {
        parent.setStyleSheet(QStringLiteral("QLabel{color:rgb(137,150,163);}"));
        auto *column = new QVBoxLayout(&parent);
        column->addWidget(new QLabel(QStringLiteral("a row of the page"), &parent));
        parent.resize(300, 200);
        parent.show();
    }
    QWidget parent;
    int made = 0;
};

} // namespace

TEST(SpareRows, MadeOneATurnAsHiddenStyledChildrenInNoLayout)
{
    Rig rig;
    auto spares = std::make_unique<SpareRows>(&rig.parent, 3, [&] {
        ++rig.made;
        return new NotedRow();
    }, 0);
    EXPECT_EQ(spares->Take(), nullptr) << "none before the first refill";
    spares->Refill();
    EXPECT_EQ(rig.made, 0) << "made in the event loop's turns, not in the call";
    ASSERT_TRUE(WaitUntil([&] { return spares->Ready() == 3; }));
    EXPECT_EQ(rig.made, 3);

    QList<QWidget *> taken;
    while (QWidget *row = spares->Take())
        taken << row;
    ASSERT_EQ(taken.size(), 3);
    for (QWidget *row : taken) {
        EXPECT_EQ(row->parentWidget(), &rig.parent);
        EXPECT_TRUE(row->isHidden());
        EXPECT_TRUE(row->testAttribute(Qt::WA_WState_ExplicitShowHide)) << "a layout it joins does not show it";
        EXPECT_TRUE(static_cast<NotedRow *>(row)->polished);
        EXPECT_EQ(rig.parent.layout()->indexOf(row), -1);
    }
    EXPECT_EQ(spares->Ready(), 0);

    // Taken rows belong to the taker: a refill makes new ones, never hands one out twice.
    spares->Refill();
    ASSERT_TRUE(WaitUntil([&] { return spares->Ready() == 3; }));
    EXPECT_EQ(rig.made, 6);
    QWidget *again = spares->Take();
    EXPECT_FALSE(taken.contains(again));
}

TEST(SpareRows, RowsDeletedByOthersAreSkippedAndTheParentsEndStopsTheMaking)
{
    auto rig = std::make_unique<Rig>();
    int made = 0;
    QPointer<SpareRows> spares = new SpareRows(&rig->parent, 2, [&] {
        ++made;
        return new NotedRow();
    }, 0);
    spares->Refill();
    ASSERT_TRUE(WaitUntil([&] { return spares->Ready() == 2; }));
    QWidget *first = spares->Take();
    QWidget *second = spares->Take();
    ASSERT_TRUE(first && second);
    delete first;
    EXPECT_EQ(spares->Ready(), 0);

    // Refilled, then one deleted behind its back: Take answers the other.
    spares->Refill();
    ASSERT_TRUE(WaitUntil([&] { return spares->Ready() == 2; }));
    QList<QWidget *> kept;
    for (QObject *child : rig->parent.children()) {
        if (dynamic_cast<NotedRow *>(child) && child != second)
            kept << static_cast<QWidget *>(child);
    }
    ASSERT_EQ(kept.size(), 2);
    delete kept.first();
    EXPECT_EQ(spares->Ready(), 1);
    EXPECT_EQ(spares->Take(), kept.last());
    EXPECT_EQ(spares->Take(), nullptr);

    // A refill due when the parent goes makes nothing (the spares go with it).
    spares->Refill();
    const int before = made;
    rig.reset();
    EXPECT_TRUE(spares.isNull());
    QTest::qWait(20);
    EXPECT_EQ(made, before);
}

TEST(SpareRows, MadeNowWithoutThePauseAndHeldUntilTheNextRefill)
{
    Rig rig;
    // A pause no test waits out: only MakeNow makes rows in time.
    auto spares = std::make_unique<SpareRows>(&rig.parent, 3, [&] {
        ++rig.made;
        return new NotedRow();
    }, 60 * 60 * 1000);
    struct Case
    {
        const char *name;
        std::function<void()> start;
        int ready;  // after a few turns of the event loop
    } cases[] = {
        {"a refill waits for its pause", [&] { spares->Refill(); }, 0},
        {"made now, one a turn", [&] { spares->MakeNow(); }, 3},
        {"held at once: none made", [&] {
             while (spares->Take()) {
             }
             spares->MakeNow();
             spares->Hold();
         }, 0},
    };
    for (const Case &c : cases) {
        c.start();
        EXPECT_EQ(spares->Ready(), 0) << c.name << ": nothing within the call";
        if (c.ready > 0)
            EXPECT_TRUE(WaitUntil([&] { return spares->Ready() == c.ready; })) << c.name;
        else
            QTest::qWait(30);
        EXPECT_EQ(spares->Ready(), c.ready) << c.name;
    }
    EXPECT_EQ(rig.made, 3);
}
