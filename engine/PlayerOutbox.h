#pragma once

#include <QMap>
#include <QString>

#include <functional>

class QObject;

// The stored messages of one player command that must not be lost when the
// player is not there (the plan deletes): rows of the local store's
// ue4_unhandled_msg table by command and account, sent later one at a time.
// A bridge loads its account's rows of its own command only, so the rows of
// another player's bridge stay for that bridge.
//
// The store is read and written on its writer's thread, in the order asked:
// the bridge's thread never waits for it.
class PlayerOutbox
{
public:
    explicit PlayerOutbox(int cmd) : m_cmd(cmd) {}

    int Cmd() const { return m_cmd; }
    // The id of a plan delete: the plan's name and its scene, since plans of
    // two scenes may share a name and each delete must reach the player.
    static QString PlanId(const QString &sceneInfo, const QString &planName);
    // Stores one message for the account; id names what it is about (the
    // plan): a message of the same id, command and account is replaced.
    // Handed to the store's writer: false when the store takes no more work
    // (the program's end).
    bool Store(const QString &id, const QString &account, const QString &text) const;
    // Replaces what is loaded by the account's stored rows of this command,
    // once the store's writer has read them (after every store and take
    // asked before); then loaded() runs on context's thread, unless context
    // is gone. The outbox must live as long as context.
    void Load(const QString &account, QObject *context, std::function<void()> loaded);
    bool IsEmpty() const { return m_messages.isEmpty(); }
    int Count() const { return m_messages.size(); }
    // The message of the lowest row, taken out and its row deleted; false
    // when nothing is loaded.
    bool TakeFirst(QString &text);

private:
    int m_cmd;
    QMap<int, QString> m_messages;  // row id -> message text
};
