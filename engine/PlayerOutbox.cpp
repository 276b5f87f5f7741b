#include "engine/PlayerOutbox.h"

#include "data/net/StringMap.h"
#include "store/LocalStoreDataDriver.h"

#include <QCryptographicHash>

QString PlayerOutbox::PlanId(const QString &sceneInfo, const QString &planName)
{
    const QByteArray scene = QCryptographicHash::hash(sceneInfo.toUtf8(), QCryptographicHash::Sha1).toHex();
    return planName + QLatin1Char('@') + QString::fromLatin1(scene);
}

bool PlayerOutbox::Store(const QString &id, const QString &account, const QString &text) const
{
    StringMap row;
    row.insert(QStringLiteral("id"), id);
    row.insert(QStringLiteral("cmd"), QString::number(m_cmd));
    row.insert(QStringLiteral("userId"), account);
    row.insert(QStringLiteral("msg_json"), text);
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    store->PostJob([row](LocalStoreDataDriver *store) { store->SaveUE4UnhandledMsg(row); });
    return true;
}

void PlayerOutbox::Load(const QString &account, QObject *context, std::function<void()> loaded)
{
    const int cmd = m_cmd;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        context,
        [account, cmd](LocalStoreDataDriver *store) {
            QMap<int, QString> messages;
            store->ReadUE4UnhandledMsgs(account, messages, cmd);
            return messages;
        },
        [this, loaded](const QMap<int, QString> &messages) {
            m_messages = messages;
            if (loaded)
                loaded();
        });
}

bool PlayerOutbox::TakeFirst(QString &text)
{
    if (m_messages.isEmpty())
        return false;
    const int row = m_messages.firstKey();
    text = m_messages.take(row);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostJob(
        [row](LocalStoreDataDriver *store) { store->RemoveUE4UnhandledMsgByRow(row); });
    return true;
}
