// The benchmarks move the pointer over a card and wait for its button, as a
// person does. A list that applies a newer answer meanwhile replaces its
// cards, the one under the pointer too: the wait must end there, without
// asking the gone card again (a benchmark's run once ended by signal 11 on a
// card of the user centre's downloaded scenes replaced during that wait).

#include "bench/support/SignedInProgram.h"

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

} // namespace
