/*
 * Carries out what a model card asks for: a download goes to the UI hub under the page's code, and
 * a removal goes to the collections driver. m_modelGrid starts null and is not created here, so a
 * derived page has to set it before the slots that use it can run.
 */
#include "legacy/collections/shared/ModelGridPage.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "shell/UiDriverManager.h"

#include <QLabel>

ModelGridPage::ModelGridPage(QWidget *parent, int downloadCode)
    : PagedListFrame(parent, BarAlongBottom)
    , m_downloadCode(downloadCode)
{
}

void ModelGridPage::slot_item_clicked(int id, QString skpUrl)
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_DownloadSkpFile(m_downloadCode, id, skpUrl, 1);
}

void ModelGridPage::slot_item_Finishedloading(int _key_id, bool _is_result_ok)
{
    m_modelGrid->OnItemFinished(_key_id, _is_result_ok);
}

void ModelGridPage::slot_remove_collection(int _key_id)
{
    // Id 0 is the upload card on an own album's first page, not a collected model.
    if (_key_id == 0)
        return;
    UiDriverManager::ApiStartLoading();
    const bool removed = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiRemoveModelFromAlbum(_key_id);
    UiDriverManager::ApiCloseLoading();
    MMSCMibSingleton<UiDriverManager>::instance()->ShowCollectionTrayMessage(
        removed ? QStringLiteral("模型收藏删除成功") : QStringLiteral("模型收藏删除失败"));
    // The reload follows a failed removal too, so the cards come from a fresh load either way.
    m_modelGrid->start_load(0);
}

void ModelGridPage::slot_no_result(bool empty)
{
    PagedListFrame::slot_no_result(empty);
    m_modelGrid->setVisible(!empty);
}
