#pragma once

#include <QStringList>

#include <functional>

class QWebEnginePage;

// Runs scripts in a page one after the other: each starts once the page has
// answered the one before. Before every script allowed() is asked again, so a
// page that went elsewhere meanwhile gets none of the rest. A script that
// answers the boolean false ends the chain too. done(true) follows the last
// script, done(false) a refusal of allowed() or a false answer; a page deleted
// on the way ends the chain without a call.
class WebScriptChain
{
public:
    static void Run(QWebEnginePage *page, const QStringList &scripts, std::function<bool()> allowed,
                    std::function<void(bool)> done = nullptr);
};
