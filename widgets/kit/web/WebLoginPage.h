#pragma once

#include <QUrl>

// Where a web view may write an account and password: only into pages under
// a configured login address (same scheme, host and port, and the login
// path itself or a path below it). Pages a view is sent on to elsewhere never
// get them.
class WebLoginPage
{
public:
    static bool IsUnder(const QUrl &url, const QUrl &loginAddress);
};
