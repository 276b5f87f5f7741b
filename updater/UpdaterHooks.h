#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the updater does to the world outside its files, each replaceable so a
// test can watch it: asking the user, starting a program, ending the process.

// A question box without parent and with the OK button only; the answer is not used.
using UpdatePrompter = std::function<void(const QString &title, const QString &text)>;
// Starts a program with an argument list (no shell, no working folder), not
// waiting for it; true when it was started.
using UpdateStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
// Ends the updater at once with the exit code.
using UpdateQuitter = std::function<void(int code)>;

namespace UpdaterHooks {

void ShowQuestion(const QString &title, const QString &text);
bool StartDetached(const QString &program, const QStringList &arguments);
// Flushes standard output and ends the process; nothing of main runs after it.
[[noreturn]] void Quit(int code);

} // namespace UpdaterHooks
