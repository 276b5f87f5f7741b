#include "drivers/settings/QSS_DataDriver.h"

QSS_DataDriver::QSS_DataDriver()
{
    InitStyleSheets();
}

void QSS_DataDriver::SetText(const QString &, const QString &, const QString &) {}

void QSS_DataDriver::InitStyleSheets()
{
    // "enter" is the hovered look, "leave" the normal one, "txt" the label text.
    DataCache::SetText("common_confirm_button", "enter",
                       "QPushButton{background-color:rgb(47,190,228);color:#ffffff;border:none;"
                       "border-radius:4px;font-size:14px;}");
    DataCache::SetText("common_confirm_button", "leave",
                       "QPushButton{background-color:rgb(20,172,213);color:#ffffff;border:none;"
                       "border-radius:4px;font-size:14px;}");
    DataCache::SetText("common_confirm_button", "txt", QString::fromUtf8("确定"));
    DataCache::SetText("common_cancel_button", "enter",
                       "QPushButton{background-color:#f4f4f4;color:rgb(20,172,213);"
                       "border:1px solid rgb(20,172,213);border-radius:4px;font-size:14px;}");
    DataCache::SetText("common_cancel_button", "leave",
                       "QPushButton{background-color:#ffffff;color:#666666;border:1px solid #cccccc;"
                       "border-radius:4px;font-size:14px;}");
    DataCache::SetText("common_cancel_button", "txt", QString::fromUtf8("取消"));
}
