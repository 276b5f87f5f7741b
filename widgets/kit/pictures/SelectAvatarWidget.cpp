#include "widgets/kit/pictures/SelectAvatarWidget.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/UiHub.h"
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
    const QString path = MMSCMibSingleton<AppPaths>::instance()->GetDataDir() + "HeadImage/"
                         + QDateTime::currentDateTime().toString("yyyyMMddhhmmss") + ".jpg";
    // Nothing is sent when the picture could not be kept (say the avatar
    // folder is missing): an upload of no file could only fail, and the form
    // would close as if it had worked.
    if (!m_chooser->croppedThumbnail().save(path, "JPG", 50)) {
        LogWarn("SelectAvatarWidget: cannot save the avatar to " + path);
        UiHub::Instance()->Slot_show_msg_notice(
            QString::fromUtf8("操作失败:APIUploadNewAvatar."), false);
        return false;
    }
    return MMSCMibSingleton<Login2_DataDriver>::instance()->APIUploadNewAvatar(path);
}

void SelectAvatarWidget::onOkClicked()
{
    onClickConfirmBtn();
    emit signal_close_clicked();
}

void SelectAvatarWidget::closeEvent(QCloseEvent *event)
{
    event->accept();
}

#include "moc_SelectAvatarWidget.cpp"
