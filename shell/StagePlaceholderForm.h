#pragma once

#include "widgets/kit/windows/FormMyDialogTypeA.h"

class QLabel;

// The stand-in of a popup form that is not built yet: a plain 500 x 300 frame
// under the overlay key, naming the class it stands for, with the overlay's
// close signal and refresh slot. The least forms of the library and user
// centre derive from it until their own work replaces them.
class StagePlaceholderForm : public FormMyDialogTypeA
{
    Q_OBJECT

public:
    StagePlaceholderForm(const QString &keyName, const QString &className, QWidget *host);

    QString className() const { return m_className; }
    // The text of the last refresh of this form's key.
    QString lastArguments() const { return m_lastArguments; }
    QLabel *nameLabel() const { return m_name; }

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;

private:
    QString m_className;
    QString m_lastArguments;
    QLabel *m_name = nullptr;
};
