#include "shell/UiDriverManager.h"

#include "app/FileLogger.h"

UiDriverManager::UiDriverManager() = default;

void UiDriverManager::Init()
{
    if (m_inited)
        return;
    m_inited = true;
    LogInfo("UiDriverManager::Init");
}

void UiDriverManager::RegisterUi(QWidget *ui, int uiId)
{
    m_uis.insert(uiId, QPointer<QWidget>(ui));
}

QWidget *UiDriverManager::GetUi(int uiId) const
{
    return m_uis.value(uiId).data();
}
