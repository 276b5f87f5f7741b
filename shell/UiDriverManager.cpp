#include "shell/UiDriverManager.h"

#include "app/FileLogger.h"
#include "data/session/AllDataDriverManager.h"

#include <QDebug>

UiDriverManager::UiDriverManager() = default;

void UiDriverManager::Init()
{
    if (m_inited)
        return;
    m_inited = true;
    LogInfo("UiDriverManager::Init");
    // The first data drivers, the client identity and the task queue.
    ConnectLoadingSignals();
    MMSCMibSingleton<AllDataDriverManager>::instance()->Init();
    ConnectDataDrivers();
}

void UiDriverManager::RegisterUi(QWidget *ui, int uiId)
{
    m_uis.insert(uiId, QPointer<QWidget>(ui));
}

QWidget *UiDriverManager::GetUi(int uiId) const
{
    return m_uis.value(uiId).data();
}

void UiDriverManager::BumpUiVersion(const QString &key)
{
    QMutexLocker lock(&m_uiVersionMutex);
    m_uiVersions[key] += 1;
}

int UiDriverManager::GetUiVersion(const QString &key) const
{
    QMutexLocker lock(&m_uiVersionMutex);
    return m_uiVersions.value(key, 0);
}

void UiDriverManager::Slot_GenericReloadUIByKeyName(QString key_name, QString json_data)
{
    qDebug().noquote() << QString("UiDriverManager::Slot_GenericReloadUIByKeyName===%1,%2").arg(key_name, json_data);
    emit Signal_GenericReloadUIByKeyName(key_name, json_data);
}

void UiDriverManager::Slot_show_msg_notice(QString _msg, bool isStateOk)
{
    ShowTextNotice(_msg, isStateOk, 0);
}

void UiDriverManager::Slot_show_msg_notice_for_mat(QString _msg, bool isStateOk)
{
    ShowTextNotice(_msg, isStateOk, 220);
}

void UiDriverManager::ShowTextNotice(const QString &msg, bool isStateOk, int offset)
{
    QWidget *notice = GetUi(90003);
    if (!notice)
        return;
    const QString icon = isStateOk ? QStringLiteral(":images/voqvr/notice/ic_notice.png")
                                   : QStringLiteral(":images/voqvr/notice/ic_notice_error.png");
    QMetaObject::invokeMethod(notice, "SetNoticeIcon", Q_ARG(QString, icon));
    QMetaObject::invokeMethod(notice, "ShowNotice", Q_ARG(QString, msg), Q_ARG(int, offset));
}
