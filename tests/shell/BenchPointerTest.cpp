// The benchmarks move the pointer over a card and wait for its button, as a
// person does. A list that applies a newer answer meanwhile replaces its
// cards, the one under the pointer too: the wait must end there, without
// asking the gone card again (a benchmark's run once ended by signal 11 on a
// card of the user centre's downloaded scenes replaced during that wait).

#include "bench/support/SignedInProgram.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(BenchPointerTest, AHoverEndsWhenItsCardIsReplacedAndNeverAsksTheGoneCardAgain)
{
    auto *card = new QWidget;
    auto *button = new QPushButton(QStringLiteral("删除"), card);
    button->hide();
    card->resize(200, 120);
    card->show();
    bool gone = false;
    QObject::connect(card, &QObject::destroyed, [&gone] { gone = true; });
    // The list's newer answer comes while the pointer waits for the button.
    QTimer::singleShot(50, card, [card] { card->deleteLater(); });
    int askedAfterItWent = 0;
    bench::SignedInProgram program;
    const bool shown = program.Hover(card, [&] {
        if (gone)
            ++askedAfterItWent;
        return !gone && button->isVisible();
    });
    EXPECT_FALSE(shown);
    EXPECT_TRUE(gone);
    EXPECT_EQ(askedAfterItWent, 0);
}

TEST(BenchPointerTest, AHoverOverACardThatStaysWaitsForItsButton)
{
    QWidget card;
    auto *button = new QPushButton(QStringLiteral("删除"), &card);
    button->hide();
    card.resize(200, 120);
    card.show();
    QTimer::singleShot(50, button, [button] { button->show(); });
    bench::SignedInProgram program;
    EXPECT_TRUE(program.Hover(&card, [button] { return button->isVisible(); }));
}

// The list's newer answer replaces the card under the pointer: the pointer
// goes to the card that took its place, found again, and its button shows
// there; the gone card is not asked again.
TEST(BenchPointerTest, AHoverFindsTheCardAgainWhenItsListReplacesIt)
{
    QWidget list;
    list.resize(400, 300);
    list.show();
    const auto makeCard = [&list](bool buttonShown) {
        auto *card = new QWidget(&list);
        auto *button = new QPushButton(QStringLiteral("下载"), card);
        button->setVisible(buttonShown);
        card->resize(200, 120);
        card->show();
        return card;
    };
    QPointer<QWidget> current = makeCard(false);
    QPointer<QWidget> first = current;
    QTimer::singleShot(50, &list, [&] {
        delete current.data();
        current = makeCard(true);
    });
    int finds = 0;
    int askedAfterItWent = 0;
    bench::SignedInProgram program;
    const QPointer<QWidget> hovered = program.HoverFound<QWidget>(
        [&] {
            ++finds;
            return current.data();
        },
        [&](QWidget *card) {
            if (first.isNull() && card != current.data())
                ++askedAfterItWent;
            return card->findChild<QPushButton *>()->isVisible();
        });
    ASSERT_FALSE(hovered.isNull());
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(hovered.data(), current.data());
    EXPECT_EQ(finds, 2);
    EXPECT_EQ(askedAfterItWent, 0);
}

} // namespace
