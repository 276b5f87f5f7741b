/*
 * Fills the text cache with the style sheets of the confirm and cancel buttons as soon as the
 * object is constructed, and ignores texts set through its own SetText afterwards.
 */
#include "drivers/settings/QSS_DataDriver.h"

QSS_DataDriver::QSS_DataDriver()
{
    InitStyleSheets();
}

// Deliberately empty body: a call through this class stores nothing, so the styles set at
// construction stay.
void QSS_DataDriver::SetText(const QString &, const QString &, const QString &) {}

// The DataCache:: prefix is essential. A plain SetText call here would reach this class's empty
// method, and no style would be stored.
void QSS_DataDriver::InitStyleSheets()
{
    // "enter" is the background while the pointer is over the button, "leave"
    // the background otherwise, "txt" the caption.
    DataCache::SetText("common_confirm_button", "enter",
                       ".MyButtonAlphaBack{background: rgb(20,172,213);border:1px solid rgb(228,235,241);"
                       "border-radius: 4px;}");
    DataCache::SetText("common_confirm_button", "leave",
                       ".MyButtonAlphaBack{background: rgb(20,150,185);border:1px solid rgb(228,235,241);"
                       "border-radius: 4px;}");
    DataCache::SetText("common_confirm_button", "txt", "color: rgb(255,255,255);font:14px;");
    DataCache::SetText("common_cancel_button", "enter",
                       ".MyButtonAlphaBack{background: rgb(233,233,233);border:1px solid rgb(218,218,218);"
                       "border-radius: 4px;}");
    DataCache::SetText("common_cancel_button", "leave",
                       ".MyButtonAlphaBack{background: rgb(218,218,218);border:1px solid rgb(218,218,218);"
                       "border-radius: 4px;}");
    DataCache::SetText("common_cancel_button", "txt", "color: rgb(114,117,120);font:14px;");
}

#include "moc_QSS_DataDriver.cpp"
