// The box that asks whether an unusable store file may be moved aside asks
// through the program's asker: only "是" agrees.

#include "app/startup/StartupPreparations.h"
#include "support/AnsweringAsker.h"

#include <gtest/gtest.h>

TEST(BrokenStoreBox, OnlyYesAgreesAndATellingBoxAgreesToNothing)
{
    const struct
    {
        bool canMoveAside;
        int answer;
        bool agreed;
        int buttons;
    } cases[] = {
        {true, 0, true, 2}, {true, 1, false, 2}, {true, -1, false, 2}, {false, 0, false, 1},
    };
    for (const auto &c : cases) {
        AnsweringAsker asker(c.answer);
        EXPECT_EQ(AskAboutBrokenStore("/home/u/VOQVR_Data/u", "file is not a database", c.canMoveAside), c.agreed)
            << c.canMoveAside << " " << c.answer;
        ASSERT_EQ(asker.questions().size(), 1);
        const MessageQuestion &q = asker.questions().front();
        EXPECT_EQ(q.buttons.size(), c.buttons);
        EXPECT_TRUE(q.text.contains("/home/u/VOQVR_Data/u")) << q.text.toStdString();
        if (c.canMoveAside) {
            EXPECT_EQ(q.escapeButton, 1);  // closing the box keeps the file
        }
    }
}
