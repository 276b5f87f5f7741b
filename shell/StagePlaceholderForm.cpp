#include "shell/StagePlaceholderForm.h"

#include <QGridLayout>
#include <QLabel>

StagePlaceholderForm::StagePlaceholderForm(const QString &keyName, const QString &className, QWidget *host)
    : FormMyDialogTypeA(500, 300, host), m_className(className)
{
    m_keyName = keyName;
    m_name = new QLabel(className, m_content);
    m_name->setStyleSheet("color:rgb(60,68,74);font:16px;");
    auto *grid = new QGridLayout(m_content);
    grid->addWidget(m_name, 0, 0, Qt::AlignCenter);
}

void StagePlaceholderForm::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != m_keyName)
        return;
    m_lastArguments = str_json;
    reloadUi();
}
