#include "drivers/settings/QSS_DataDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(QSS_DataDriver, BuiltInSheetsCannotBeReplaced)
{
    QSS_DataDriver *qss = MMSCMibSingleton<QSS_DataDriver>::instance();
    for (const char *group : {"common_confirm_button", "common_cancel_button"}) {
        for (const char *key : {"enter", "leave", "txt"})
            EXPECT_FALSE(qss->GetText(group, key).isEmpty()) << group << "/" << key;
    }
    EXPECT_NE(qss->GetText("common_confirm_button", "enter"), qss->GetText("common_confirm_button", "leave"));

    const QString before = qss->GetText("common_confirm_button", "txt");
    qss->SetText("common_confirm_button", "txt", "changed");
    qss->SetText("new_group", "k", "v");
    EXPECT_EQ(qss->GetText("common_confirm_button", "txt"), before);
    EXPECT_EQ(qss->GetText("new_group", "k"), "");
}

} // namespace
