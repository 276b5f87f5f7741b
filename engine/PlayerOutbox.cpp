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
    return MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveUE4UnhandledMsg(row);
}

bool PlayerOutbox::Load(const QString &account)
{
    return MMSCMibSingleton<LocalStoreDataDriver>::instance()->ReadUE4UnhandledMsgs(account, m_messages, m_cmd);
}

bool PlayerOutbox::TakeFirst(QString &text)
{
    if (m_messages.isEmpty())
        return false;
    const int row = m_messages.firstKey();
    text = m_messages.take(row);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->RemoveUE4UnhandledMsgByRow(row);
    return true;
}
