#include "widgets/kit/windows/FormMyDialogBase.h"

FormMyDialogBase::FormMyDialogBase(int width, int height, QWidget *parent)
    : QWidget(parent)
    , formWidth(width)
    , formHeight(height)
{
}

void FormMyDialogBase::setupUi()
{
}

void FormMyDialogBase::reloadUi()
{
}

void FormMyDialogBase::onOkClicked()
{
}

void FormMyDialogBase::Slot_ReloadThisUI(QString key, QString args)
{
    Q_UNUSED(args);
    if (key == keyName)
        reloadUi();
}

void FormMyDialogBase::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

void FormMyDialogBase::slot_btn_window_mbtn_ok_clicked()
{
    onOkClicked();
}
