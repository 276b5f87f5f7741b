// The standard page of cards of the list base (BuildCardPage), as every card
// view of the library, the user centre, the login window and the public album
// pages builds it: which items get a card, in which order the owner hears of
// the page, where the filler goes, and which card signals reach the owner.
#include "library/cards/VRSceneListViewBase_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListBuilds.h"
#include "widgets/lists/ListTableCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

// The declaration has to stand outside the unnamed namespace: inside it, it would name another
// function, local to this file and without a definition.
void VoqInitResources();

namespace {

// A card that only says which item it shows; its signals are the ones the
// base links to the owner by name.
class CardPageProbeCard : public QWidget
{
    Q_OBJECT

public:
    CardPageProbeCard(QWidget *parent, int key) : QWidget(parent), key(key) {}
    // The item's key in the page map, not its id: LoadPageData gives key 3 the id 30, while the
    // cards, the log and the emitted signals use the key.
    const int key;

signals:
    // The links are made from signature text, so these parameter lists must match the SIGNAL and
    // SLOT strings; a changed type still compiles, and the link then fails at run time.
    void signal_this_clicked(int id, QString json);
    void signal_album_delete(int id);
};

// The slots append instead of setting a flag, so a link made twice shows up as 1, 1, 2, 2 rather
// than 1, 2.
class CardPageProbeOwner : public QWidget
{
    Q_OBJECT

public:
    QList<int> clicked;
    QList<int> deleted;

public slots:
    void slot_my_item_clicked(int id, QString) { clicked << id; }
    void slot_album_delete(int id) { deleted << id; }
};

// A view of a fixed page whose hooks write what the build does to a log:
// "empty" / "cards" for signals_no_result, "first N", "card N", "built".
class CardPageProbeView : public VRSceneListViewBase_ViewTable
{
public:
    explicit CardPageProbeView(QWidget *owner) : VRSceneListViewBase_ViewTable(owner)
    {
        // Sender and receiver live in one thread, so the entry is written at the moment of the
        // emit, and its place in the log tells whether the signal came before or after the cards.
        connect(this, &VRSceneListViewBase_ViewTable::signals_no_result, this,
                [this](bool empty) { log << (empty ? QStringLiteral("empty") : QStringLiteral("cards")); });
    }
    // Called while the overrides and the log still exist; in the base destructor a virtual call
    // would no longer reach this class.
    ~CardPageProbeView() override { close_loads(); }

    void BuildRows() override { BuildCardPage(); }

    using Page = CardPage;
    Page &Layout() { return m_cardPage; }
    // The flow layout's widgets in order: the card's key, or "filler".
    QStringList Shown() const
    {
        // The order is read from the layout, so the filler's place is seen too; a widget that is
        // neither the filler nor a probe card adds no entry.
        QStringList shown;
        for (int i = 0; i < flow_layout()->count(); ++i) {
            QWidget *widget = flow_layout()->itemAt(i)->widget();
            if (widget == filler_widget())
                shown << QStringLiteral("filler");
            else if (auto *card = qobject_cast<CardPageProbeCard *>(widget))
                shown << QString::number(card->key);
        }
        return shown;
    }

    QList<int> page;
    // Left unset, it lets every item through.
    std::function<bool(int)> shows;
    QStringList log;

protected:
    void LoadPageData() override
    {
        // The loader takes its own copy of the keys and does not capture the view, so it touches
        // none of the view's members while it runs.
        const QList<int> keys = page;
        LoadPageOffTable([keys](QMap<int, ListItemDataModel> &rows, int *pageCount, int) {
            for (int key : keys) {
                ListItemDataModel item;
                item.Set_Id(key * 10);
                // The map sorts by key, which is why a page given as 3, 1, 2 is expected as cards
                // 1, 2, 3.
                rows.insert(key, item);
            }
            *pageCount = 1;
            // A page without items is still a successful load, so its case expects "empty" and
            // "built" rather than a failure.
            return true;
        });
    }
    bool ShowsItem(int key, const ListItemDataModel &) const override { return !shows || shows(key); }
    QWidget *MakeCard(int key, const ListItemDataModel &) override
    {
        log << QStringLiteral("card %1").arg(key);
        auto *card = new CardPageProbeCard(this, key);
        // The hook places the card in the layout itself; the returned widget is expected in
        // row_list, which the tests count and walk.
        flow_layout()->addWidget(card);
        return card;
    }
    void FirstItemShown(const ListItemDataModel &item) override
    {
        // Undoes the factor from LoadPageData, so id 30 is logged as "first 3" and matches the
        // number in "card 3".
        log << QStringLiteral("first %1").arg(item.Get_Id() / 10);
    }
    void CardsBuilt() override { log << QStringLiteral("built"); }
};

bool UntilBuilt(CardPageProbeView &view)
{
    // The log is not cleared between loads, so this suits one load per view: after a second reload
    // the old "built" would already meet the first condition.
    return WaitUntil([&] {
        return view.log.contains(QStringLiteral("built")) && ListTableCore::running_loads() == 0
               && PendingListBuilds() == 0;
    });
}

class CardPageBuild : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        MMSCMibSingleton<UiDriverManager>::instance()->Init();
    }
};

TEST_F(CardPageBuild, TheViewsFilterCapAndLayoutDecideThePage)
{
    struct Case {
        const char *name;
        QList<int> page;
        std::function<bool(int)> shows;
        std::function<void(CardPageProbeView::Page &)> layout;
        QStringList log;
        QStringList shown;
    };
    using CardPage = CardPageProbeView::Page;
    const auto S = [](const char *text) { return QString::fromUtf8(text).split(QLatin1Char(',')); };
    const Case cases[] = {
        {"every item, in key order", {3, 1, 2}, {}, {},
         S("cards,first 1,card 1,card 2,card 3,built"), S("1,2,3")},
        {"an empty page", {}, {}, {}, S("empty,built"), S("filler")},
        {"the filter drops an item", {1, 2, 3}, [](int key) { return key != 2; }, {},
         S("cards,first 1,card 1,card 3,built"), S("1,3")},
        {"the filter drops the first item", {0, 1, 2}, [](int key) { return key != 0; }, {},
         S("cards,first 1,card 1,card 2,built"), S("1,2")},
        {"the filter drops every item", {0}, [](int key) { return key != 0; }, {}, S("empty,built"), S("filler")},
        {"a cap shows the first items", {1, 2, 3, 4}, {}, [](CardPage &p) { p.maxCards = 2; },
         S("cards,first 1,card 1,card 2,built"), S("1,2")},
        {"a cap above the page", {1, 2}, {}, [](CardPage &p) { p.maxCards = 4; },
         S("cards,first 1,card 1,card 2,built"), S("1,2")},
        {"the filler after the cards", {1, 2}, {}, [](CardPage &p) { p.fillerAfterCards = true; },
         S("cards,first 1,card 1,card 2,built"), S("1,2,filler")},
        {"the filler after the cards, an empty page", {}, {}, [](CardPage &p) { p.fillerAfterCards = true; },
         S("empty,built"), S("filler")},
        {"no result told after the cards", {1, 2}, {}, [](CardPage &p) { p.noResultAfterCards = true; },
         S("first 1,card 1,card 2,cards,built"), S("1,2")},
        {"in slices", {1, 2, 3}, {}, [](CardPage &p) { p.inSlices = true; },
         S("cards,first 1,card 1,card 2,card 3,built"), S("1,2,3")},
        {"in slices, no result told after them, the filler last", {1, 2, 3}, {},
         [](CardPage &p) {
             p.inSlices = true;
             p.noResultAfterCards = true;
             p.fillerAfterCards = true;
         },
         S("first 1,card 1,card 2,card 3,cards,built"), S("1,2,3,filler")},
        {"in slices, capped and filtered", {1, 2, 3, 4, 5}, [](int key) { return key % 2 == 1; },
         [](CardPage &p) {
             p.inSlices = true;
             // The cap counts cards, not items: of 1 to 5 the filter passes 1, 3 and 5, and the
             // first two get cards. Applied before the filter, a cap of 2 would leave card 1
             // alone.
             p.maxCards = 2;
         },
         S("cards,first 1,card 1,card 3,built"), S("1,3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CardPageProbeOwner owner;
        auto *view = new CardPageProbeView(&owner);
        // The plain sliced case expects the same log as the unsliced page of three: slicing may
        // change when cards are made, not their order or that of the signals.
        view->set_build_slice_ms(0);
        view->page = c.page;
        view->shows = c.shows;
        // An unset layout keeps the defaults; calling an empty std::function would throw.
        if (c.layout)
            c.layout(view->Layout());
        view->ReloadFromFirstPage();
        ASSERT_TRUE(UntilBuilt(*view));
        // The whole log is compared, so a signal sent twice or a hook called once too often fails
        // as well.
        EXPECT_EQ(view->log, c.log);
        EXPECT_EQ(view->Shown(), c.shown);
        // The filler is no row: 1, 2, filler leaves two rows, and an empty page leaves none.
        EXPECT_EQ(view->row_list().size(), c.shown.size() - c.shown.count(QStringLiteral("filler")));
    }
}

// The card signals the layout lists reach the owner's slot of the same
// signature, the others do not.
TEST_F(CardPageBuild, TheListedCardSignalsReachTheOwner)
{
    using CardPage = CardPageProbeView::Page;
    struct Case {
        const char *name;
        std::function<void(CardPage &)> layout;
        QList<int> clicked;
        QList<int> deleted;
    };
    const Case cases[] = {
        {"the click by default", {}, {1, 2}, {}},
        {"none", [](CardPage &p) { p.toOwner.clear(); }, {}, {}},
        {"the click and the delete",
         [](CardPage &p) {
             // Appending keeps the default click link, so both signals arrive.
             p.toOwner.append(CardPage::OwnerLink(SIGNAL(signal_album_delete(int)), SLOT(slot_album_delete(int))));
         },
         {1, 2}, {1, 2}},
        {"the delete only",
         [](CardPage &p) {
             // Assigning replaces the list, default click link included, so only the delete
             // arrives.
             p.toOwner = {CardPage::OwnerLink(SIGNAL(signal_album_delete(int)), SLOT(slot_album_delete(int)))};
         },
         {}, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CardPageProbeOwner owner;
        auto *view = new CardPageProbeView(&owner);
        view->page = {1, 2};
        if (c.layout)
            c.layout(view->Layout());
        view->ReloadFromFirstPage();
        ASSERT_TRUE(UntilBuilt(*view));
        for (QWidget *row : view->row_list()) {
            auto *card = qobject_cast<CardPageProbeCard *>(row);
            ASSERT_NE(card, nullptr);
            // Both signals are emitted in every case, so a link that should be absent is put to
            // the test too.
            emit card->signal_this_clicked(card->key, QString());
            emit card->signal_album_delete(card->key);
        }
        EXPECT_EQ(owner.clicked, c.clicked);
        EXPECT_EQ(owner.deleted, c.deleted);
    }
}

} // namespace

#include "CardPageBuildTest.moc"
