/*
 * Lets the user put one material into one of their groups. Slot_ReloadThisUI takes the material's
 * id and refills the chooser with the group names, keeping the name-to-id map beside them;
 * onOkClicked turns the chosen name back into an id and sends both ids to the driver. The dialog
 * therefore has to be reloaded for a material before it is confirmed.
 */
#include "library/materials/FormMatAddCollection.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QLabel>

FormMatAddCollection::FormMatAddCollection(QWidget *host) : FormMyDialogTypeA(400, 240, host)
{
    m_keyName = QStringLiteral("FormMatAddCollection");
    m_caption = new QLabel(QStringLiteral("收藏到"), m_content);
    m_caption->setFixedSize(48, 22);
    m_caption->setStyleSheet("color:rgb(137,150,163);font:16px;");
    m_chooser = new FormMyDialog_ComboBox(320, 40, m_content);

    auto *grid = new QGridLayout(m_content);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setColumnMinimumWidth(0, 40);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 40);
    grid->setRowMinimumHeight(0, 30);
    grid->setRowMinimumHeight(1, 30);
    grid->setRowMinimumHeight(2, 50);
    grid->setRowStretch(3, 1);
    grid->addWidget(m_caption, 1, 1, Qt::AlignBottom);
    grid->addWidget(m_chooser, 2, 1, Qt::AlignVCenter);
}

void FormMatAddCollection::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    // The key tells which form a reload is meant for; another form's key changes nothing here.
    if (ui_key_name != m_keyName)
        return;
    // "57" gives 57; text that is no whole number gives 0.
    bool isNumber = false;
    m_materialId = str_json.toInt(&isNumber);
    if (!isNumber)
        m_materialId = 0;
    // Empties the chooser first, or the names would be added behind those of the last opening.
    reloadUi();
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetMyMaterialGroupNames(&m_groupIds, &m_groupNames);
    m_chooser->addItems(m_groupNames);
    if (!m_groupNames.isEmpty())
        m_chooser->setCurrentIndex(0);
}

void FormMatAddCollection::reloadUi()
{
    m_chooser->clear();
}

void FormMatAddCollection::onOkClicked()
{
    // A name that the map does not hold yields group 0.
    const int groupId = m_groupIds.value(m_chooser->currentText(), 0);
    UiDriverManager::ApiStartLoading();
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiCollectMaterial(groupId, m_materialId);
    UiDriverManager::ApiCloseLoading();
    emit signal_close_clicked();
}
