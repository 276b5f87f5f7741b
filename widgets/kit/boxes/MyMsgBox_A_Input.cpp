#include "widgets/kit/boxes/MyMsgBox_A_Input.h"

#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegExpValidator>

MyMsgBox_A_Input::MyMsgBox_A_Input(int w, int h, QWidget *parent) : MyMsgBox_A(w, h, parent)
{
    m_input = new FormMyDialog_LineEdit_C(208, 30, this);
    m_input->setFixedSize(208, 30);
    m_input->setMaxLength(18);
    m_input->setValidator(
        new QRegExpValidator(QRegExp(QString::fromUtf8("[一-龥_a-zA-Z0-9_]{4,18}"), Qt::CaseSensitive), m_input));
    m_input->setPlaceholderText(QStringLiteral("  (中英文数字4-18位)"));
    m_frame.grid->addWidget(m_input, 4, 1, 1, 3, Qt::AlignCenter);
    secondLabel()->hide();
}

QString MyMsgBox_A_Input::text() const
{
    return m_input->text().simplified();
}

#include "moc_MyMsgBox_A_Input.cpp"
