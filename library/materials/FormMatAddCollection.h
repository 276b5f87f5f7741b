#pragma once

#include "widgets/kit/windows/FormMyDialogTypeA.h"

#include <QMap>
#include <QString>
#include <QStringList>

class FormMyDialog_ComboBox;
class QLabel;

// The collect-to dialog (popup key "FormMatAddCollection"): the user picks
// one of their material groups ("默认分组" first) and "确定" collects the
// material, whose id comes as decimal text, into it. The groups come from
// the driver's cache; the dialog never asks the server for them. Confirming
// closes the overlay whatever the answer; the driver tells the user.
class FormMatAddCollection : public FormMyDialogTypeA
{
    Q_OBJECT

public:
    explicit FormMatAddCollection(QWidget *host);

    int MaterialId() const { return m_materialId; }
    QStringList GroupNames() const { return m_groupNames; }
    FormMyDialog_ComboBox *GroupChooser() const { return m_chooser; }
    QLabel *Caption() const { return m_caption; }

    void reloadUi() override;
    void onOkClicked() override;

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;

private:
    int m_materialId = 0;
    QMap<QString, int> m_groupIds;
    QStringList m_groupNames;
    QLabel *m_caption = nullptr;
    FormMyDialog_ComboBox *m_chooser = nullptr;
};
