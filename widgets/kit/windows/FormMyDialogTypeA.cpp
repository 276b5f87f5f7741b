#include "widgets/kit/windows/FormMyDialogTypeA.h"

#include "widgets/kit/windows/FormMyDialogFrame.h"

FormMyDialogTypeA::FormMyDialogTypeA(int width, int height, QWidget *host)
    : FormMyDialogBase(width, height, host), m_frameWidth(width), m_frameHeight(height)
{
    m_keyName = QStringLiteral("FormMyDialogBase");
    m_grid = nullptr;
    FormMyDialogTypeA::setupUi();
}

void FormMyDialogTypeA::setupUi()
{
    if (m_grid)
        return;
    FormMyDialogFrame::Look look;
    look.okStyle = ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 4px;}";
    look.cancelStyle =
        ".MyButtonAlphaBack{background: rgb(221,221,221);border:0px solid rgb(150,149,146);border-radius: 4px;}";
    look.textStyle = "color: rgb(255,255,255);font:18px;";
    look.buttonSize = QSize(140, 40);
    look.bottomSpace = 22;
    look.buttonGap = 22;
    look.lastColumnStretch = 1;
    look.lastColumnMinWidth = 0;
    const FormMyDialogFrame::Parts parts = FormMyDialogFrame::Build(this, m_frameWidth, m_frameHeight, look);
    m_grid = parts.grid;
    m_content = parts.content;
    m_close = parts.close;
    m_title = parts.title;
    m_ok = parts.ok;
    m_cancel = parts.cancel;
}

void FormMyDialogTypeA::reloadUi() {}

void FormMyDialogTypeA::onOkClicked() {}

void FormMyDialogTypeA::Slot_ReloadThisUI(QString ui_key_name, QString)
{
    if (ui_key_name == m_keyName)
        reloadUi();
}

void FormMyDialogTypeA::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

void FormMyDialogTypeA::slot_btn_window_mbtn_ok_clicked()
{
    onOkClicked();
}

#include "moc_FormMyDialogTypeA.cpp"
