/*
 * Lets the user pick an album for the model whose id the cache driver holds, and adds the model to
 * it on OK. Reload starts the list and clears the choice, slot_my_item_clicked records a choice,
 * and OnOk combines m_chosenId with the cached model id. The second page is requested with
 * signal_change_page(2), from the link or from item id 0. Title, link text and list are passed in,
 * so another form can reuse the class with its own.
 */
#include "legacy/collections/forms/MainPageCollections_GatherForm.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/forms/MainPageCollections_GatherForm_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>

namespace {

MainPageCollections_GatherForm_ViewTable *AlbumChooser(QWidget *form)
{
    return new MainPageCollections_GatherForm_ViewTable(form);
}

} // namespace

MainPageCollections_GatherForm::MainPageCollections_GatherForm(QWidget *host)
    : MainPageCollections_GatherForm(host, {QStringLiteral("收藏到："), 60, QStringLiteral("新建相册")}, AlbumChooser)
{
}

// makeList is called while this constructor runs, before the members of a derived class exist, so
// it must not rely on them.
MainPageCollections_GatherForm::MainPageCollections_GatherForm(
    QWidget *host, const Texts &texts, MainPageCollections_GatherForm_ViewTable *(*makeList)(QWidget *form))
    : MainPageCollectionsBaseForm(500, 300, QStringLiteral(":images/voq/collections/popup/"), host)
    , m_host(host)
{
    m_content = new QWidget(this);
    m_contentGrid = new QGridLayout(m_content);
    ThisWidgetCommon::ZeroGridLayout(m_contentGrid);
    // The fixed rows add up to 22 + 16 + 20 + 18 + 20 = 96 pixels; row 3, the only one with
    // stretch, gives the list the rest.
    m_contentGrid->setColumnMinimumWidth(0, 24);
    m_contentGrid->setColumnStretch(1, 1);
    m_contentGrid->setColumnMinimumWidth(2, 24);
    m_contentGrid->setRowMinimumHeight(0, 22);
    m_contentGrid->setRowMinimumHeight(1, 16);
    m_contentGrid->setRowMinimumHeight(2, 20);
    m_contentGrid->setRowStretch(3, 1);
    m_contentGrid->setRowMinimumHeight(4, 18);
    m_contentGrid->setRowMinimumHeight(5, 20);

    m_title = new QLabel(texts.title, m_content);
    m_title->setStyleSheet("color:rgb(51,51,51);font:bold 14px;");
    m_title->setFixedSize(texts.titleWidth, 16);
    ThisWidgetCommon::WidenToText(m_title);
    // Created on the form, then moved under m_content when the grid takes it in below.
    m_list = makeList(this);

    m_hintRow = new QWidget(m_content);
    m_hintGrid = new QGridLayout(m_hintRow);
    ThisWidgetCommon::ZeroGridLayout(m_hintGrid);
    m_hintGrid->setColumnStretch(0, 1);
    m_hintGrid->setColumnMinimumWidth(1, 5);
    m_hintGrid->setColumnMinimumWidth(2, 163);
    m_hint = new QLabel(QStringLiteral("收藏的模型将放在相册内，请"), m_hintRow);
    m_hint->setStyleSheet("color:rgb(51,51,51);font:14px;");
    m_hint->setFixedSize(185, 16);
    m_newAlbum = new C_TextButton_A(m_hintRow);
    m_newAlbum->setText(texts.newItemName);
    m_newAlbum->setStyleSheet("color:rgb(23,76,214);font:14px;");
    m_newAlbum->setFixedSize(60, 16);
    m_hintGrid->addWidget(m_hint, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_hintGrid->addWidget(m_newAlbum, 0, 2, Qt::AlignLeft | Qt::AlignVCenter);

    m_contentGrid->addWidget(m_title, 1, 1);
    m_contentGrid->addWidget(m_list, 3, 1);
    m_contentGrid->addWidget(m_hintRow, 4, 1);
    SetContent(m_content);

    connect(m_newAlbum, &C_TextButton::clicked, this, &MainPageCollections_GatherForm::slot_goto_create_album_page);
    connect(m_list, &MainPageCollections_GatherForm_ViewTable::signals_no_result, this,
            &MainPageCollections_GatherForm::slot_no_result);
    // Connected only if the host has the slot, so the form can also be built in a host without
    // pages.
    if (host && host->metaObject()->indexOfSlot("slot_sub_page_switched(int)") >= 0)
        connect(this, SIGNAL(signal_change_page(int)), host, SLOT(slot_sub_page_switched(int)), Qt::QueuedConnection);
}

void MainPageCollections_GatherForm::Reload()
{
    m_list->start_load(0);
    // A choice does not outlive a reload; OK then asks for a new one.
    m_chosenId = 0;
}

void MainPageCollections_GatherForm::slot_my_item_clicked(int id)
{
    qDebug() << metaObject()->className() << "::slot_my_item_clicked:" << id;
    // The list is passed the previous choice, so this has to come before the assignment: after a
    // click on 5, a click on 7 passes 5 and then stores 7.
    m_list->slot_view_table_item_clicked(m_chosenId);
    m_chosenId = id;
    if (id == 0)
        emit signal_change_page(2);
}

void MainPageCollections_GatherForm::slot_goto_create_album_page()
{
    emit signal_change_page(2);
}

void MainPageCollections_GatherForm::slot_no_result(bool is_no_result)
{
    m_hintRow->setVisible(is_no_result);
}

void MainPageCollections_GatherForm::OnOk()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const int modelId = MMSCMibSingleton<Cache_DataDriver>::instance()->GetGatherItemId();
    // Only ids from 1 up are accepted; 0 in m_chosenId means nothing is chosen. A missing model id
    // gets the same message, and in both cases the popup stays open.
    if (m_chosenId < 1 || modelId < 1) {
        hub->ShowCollectionTrayMessage(QStringLiteral("请先选择一个相册"));
        return;
    }
    UiDriverManager::ApiStartLoading();
    const bool added = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiAddModelToAlbum(m_chosenId, modelId);
    UiDriverManager::ApiCloseLoading();
    // From here the popup closes whether or not the model was added; only a successful add passes
    // the model id on to the hub.
    if (m_host)
        m_host->hide();
    if (!added) {
        hub->ShowCollectionTrayMessage(QStringLiteral("模型收藏失败"));
        return;
    }
    hub->ShowCollectionTrayMessage(QStringLiteral("模型收藏成功"));
    hub->Slot_CollectedSucc(modelId);
}

// The choice is left as it is; showing the chooser again through SwitchPage calls Reload, which
// clears it.
void MainPageCollections_GatherForm::OnClose()
{
    if (m_host)
        m_host->hide();
}
