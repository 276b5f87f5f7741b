/*
 * Pins the confirm and cancel button style sheets that the QSS_DataDriver singleton serves by
 * group and key. The test first tries to overwrite them, and to add one, through the DataCache
 * interface, then reads them back through the driver. That order matters, since only reads made
 * after the stores show that the sheets are fixed. A group or key without a sheet reads as empty
 * text.
 */
#include "data/net/DataCache.h"
#include "drivers/settings/QSS_DataDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(QSS_DataDriver, TheSixSheetsReadExactlyAndCannotBeReplaced)
{
    QSS_DataDriver *qss = MMSCMibSingleton<QSS_DataDriver>::instance();
    const struct
    {
        const char *group;
        const char *key;
        const char *sheet;
    } table[] = {
        {"common_confirm_button", "enter",
         ".MyButtonAlphaBack{background: rgb(20,172,213);border:1px solid rgb(228,235,241);border-radius: 4px;}"},
        {"common_confirm_button", "leave",
         ".MyButtonAlphaBack{background: rgb(20,150,185);border:1px solid rgb(228,235,241);border-radius: 4px;}"},
        {"common_confirm_button", "txt", "color: rgb(255,255,255);font:14px;"},
        {"common_cancel_button", "enter",
         ".MyButtonAlphaBack{background: rgb(233,233,233);border:1px solid rgb(218,218,218);border-radius: 4px;}"},
        {"common_cancel_button", "leave",
         ".MyButtonAlphaBack{background: rgb(218,218,218);border:1px solid rgb(218,218,218);border-radius: 4px;}"},
        {"common_cancel_button", "txt", "color: rgb(114,117,120);font:14px;"},
    };
    // A store through the text store's interface changes and adds nothing.
    DataCache *store = qss;
    for (const auto &row : table)
        store->SetText(row.group, row.key, "changed");
    store->SetText("new_group", "k", "v");
    for (const auto &row : table)
        EXPECT_EQ(qss->GetText(row.group, row.key).toStdString(), row.sheet) << row.group << "/" << row.key;
    EXPECT_EQ(qss->GetText("new_group", "k"), "");
    // A known group with an unknown key gives empty text as well, not another sheet of that group.
    EXPECT_EQ(qss->GetText("common_confirm_button", "hover"), "");
}

} // namespace
