#include "widgets/kit/windows/FormMyDialogTypeB.h"

#include "widgets/kit/windows/FormMyDialogFrame.h"

FormMyDialogTypeB::FormMyDialogTypeB(int width, int height, QWidget *host)
    : FormMyDialogBase(width, height, host), m_frameWidth(width), m_frameHeight(height)
{
    m_keyName = QStringLiteral("FormMyDialogBase");
    m_grid = nullptr;
    FormMyDialogTypeB::setupUi();
}

void FormMyDialogTypeB::setupUi()
{
    if (m_grid)
        return;
    FormMyDialogFrame::Look look;
    look.okStyle = ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 2px;}";
    look.cancelStyle =
        ".MyButtonAlphaBack{background: rgb(204,204,204);border:0px solid rgb(150,149,146);border-radius: 2px;}";
    look.textStyle = "color: rgb(255,255,255);font:16px;";
    look.buttonSize = QSize(78, 31);
    look.bottomSpace = 34;
    look.buttonGap = 14;
    look.lastColumnStretch = 0;
    look.lastColumnMinWidth = 163;
    const FormMyDialogFrame::Parts parts = FormMyDialogFrame::Build(this, m_frameWidth, m_frameHeight, look);
    m_grid = parts.grid;
    m_content = parts.content;
    m_close = parts.close;
    m_title = parts.title;
    m_ok = parts.ok;
    m_cancel = parts.cancel;
}

void FormMyDialogTypeB::reloadUi() {}

void FormMyDialogTypeB::onOkClicked() {}

void FormMyDialogTypeB::onClose() {}

void FormMyDialogTypeB::Slot_ReloadThisUI(QString ui_key_name, QString)
{
    if (ui_key_name == m_keyName)
        reloadUi();
}

void FormMyDialogTypeB::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
    onClose();
}

void FormMyDialogTypeB::slot_btn_window_mbtn_ok_clicked()
{
    onOkClicked();
}

#include "moc_FormMyDialogTypeB.cpp"
