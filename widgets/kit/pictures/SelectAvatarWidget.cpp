#include "widgets/kit/pictures/SelectAvatarWidget.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/UiHub.h"
#include "widgets/kit/avatars/UI_UserAvatar.h"
#include "widgets/kit/pictures/CustomAvatar.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>

SelectAvatarWidget::SelectAvatarWidget(QWidget *host) : FormMyDialogTypeA(700, 600, host)
{
    m_contentGrid = new QGridLayout(contentWidget());
    ThisWidgetCommon::ZeroGridLayout(m_contentGrid);
    m_chooser = new CustomAvatar(contentWidget());
    m_contentGrid->addWidget(m_chooser, 0, 0);
}

void SelectAvatarWidget::Slot_ReloadThisUI(QString, QString) {}

bool SelectAvatarWidget::onClickConfirmBtn()
{
    // The account's own folder: another account never finds it.
    const QString folder = UI_UserAvatar::AccountFolder();
    // Nothing is sent when nobody is signed in: an upload of no file could
    // only fail, and the form would close as if it had worked.
    if (folder.isEmpty()) {
        LogWarn("SelectAvatarWidget: no account's folder to save the avatar to");
        UiHub::Instance()->Slot_show_msg_notice(
            QString::fromUtf8("操作失败:APIUploadNewAvatar."), false);
        return false;
    }
    const QString path = folder + QDateTime::currentDateTime().toString("yyyyMMddhhmmss") + ".jpg";
    // The picture is taken here; its save, read and upload are a worker's
    // and the network's, and the answer comes back to this form only while
    // it is there (a picture that could not be kept sends nothing).
    MMSCMibSingleton<Login2_DataDriver>::instance()->APIUploadNewAvatarImage(
        m_chooser->croppedThumbnail().toImage(), path, this,
        [this](bool ok) { emit signal_avatar_upload_done(ok); });
    return true;
}

void SelectAvatarWidget::onOkClicked()
{
    onClickConfirmBtn();
    emit signal_close_clicked();
}

void SelectAvatarWidget::showEvent(QShowEvent *event)
{
    FormMyDialogTypeA::showEvent(event);
    const int account = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    if (account == m_chooserAccount)
        return;
    m_chooser->Forget();
    m_chooserAccount = account;
}

void SelectAvatarWidget::closeEvent(QCloseEvent *event)
{
    event->accept();
}

#include "moc_SelectAvatarWidget.cpp"
