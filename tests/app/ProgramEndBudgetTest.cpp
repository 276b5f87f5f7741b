// The program's end is bounded as a whole: each part waits its share, and no
// part waits past what is left of the whole, however long the parts before it
// took.
#include "app/ProgramEndBudget.h"

#include <gtest/gtest.h>

namespace {

using namespace ProgramEndBudget;

TEST(ProgramEndBudget, APartWaitsItsShareAndNeverPastTheWhole)
{
    const struct
    {
        const char *label;
        int share;
        long long spent;
        int left;
    } cases[] = {
        {"the first part, at once", kStoreMs, 0, kStoreMs},
        {"a part after the store's share", kDownloadsMs, kStoreMs, kDownloadsMs},
        {"the log, every part before on time", kLogMs, kWholeMs - kLogMs, kLogMs},
        {"the log after parts that overran", kLogMs, kWholeMs - 500, 500},
        {"the whole gone", kLogMs, kWholeMs, 0},
        {"long after the whole", kJobPoolMs, 10 * kWholeMs, 0},
        {"a share larger than what is left", kWholeMs, 4000, kWholeMs - 4000},
        {"no share", 0, 0, 0},
        {"a clock that went back", kStoreMs, -5, kStoreMs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LeftAfter(c.share, c.spent), c.left);
    }
    // The shares, each waited in full one after the other, fit the whole.
    long long spent = 0;
    for (int share : {kStoreMs, kDownloadsMs, kFileMovesMs, kJobPoolMs, kSettingsMs, kLogMs}) {
        EXPECT_EQ(LeftAfter(share, spent), share);
        spent += share;
    }
    EXPECT_EQ(spent, kWholeMs);
}

} // namespace
