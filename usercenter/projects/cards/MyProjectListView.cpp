#include "usercenter/projects/cards/MyProjectListView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/cards/MyProjectListView_ViewTable.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QGridLayout>

MyProjectListView::MyProjectListView(QWidget *owner)
    : PagedListFrame(owner, BarAlongBottom), owner(owner), key_name(QStringLiteral("MyProjectListView"))
{
    setupUi();
}

void MyProjectListView::setupUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    // Kept configured and never installed, as the list always had it.
    unused_layout = new QGridLayout();
    unused_layout->setColumnStretch(0, 0);
    unused_layout->setColumnMinimumWidth(0, 5);
    unused_layout->setColumnStretch(1, 1);
    table = new MyProjectListView_ViewTable(this);
    no_result = AddNoResult(false);
    AddPageBar(true);

    // The bar has row 4 of the grid and lies along the bottom edge.
    layout->setRowStretch(2, 1);
    layout->setRowMinimumHeight(3, 14);
    PlaceListAt(layout, table, 2, 0);
    layout->addWidget(PageBar(), 4, 0);

    ConnectPaging(table);
    connect(table, &MyProjectListView_ViewTable::signal_send_data, this, &MyProjectListView::slot_recv_data,
            Qt::QueuedConnection);
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &MyProjectListView::Slot_ReloadUI);
}

MyProjectListView::~MyProjectListView()
{
    delete unused_layout;
}

void MyProjectListView::Slot_ReloadUI(QString key, QString)
{
    if (key == key_name)
        table->ReloadFromFirstPage();
}

void MyProjectListView::slot_my_item_clicked(int id, QString text)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(id);
    if (id == 0) {
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTheCollectionsPopForm(2);
        return;
    }
    emit signal_LoadListPage(text);
}

void MyProjectListView::slot_album_delete(int id)
{
    if (id == 0)
        return;
    UiDriverManager::ApiStartLoading();
    const bool deleted = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiDeleteAlbum(id);
    UiDriverManager::ApiCloseLoading();
    MMSCMibSingleton<UiDriverManager>::instance()->ShowCollectionTrayMessage(
        deleted ? QStringLiteral("相册删除成功") : QStringLiteral("相册删除失败"));
    table->start_load(0);
}

void MyProjectListView::Slot_mbtn_goto_toplist_clicked()
{
    if (album_mode) {
        album_mode = 0;
        table->ReloadFromFirstPage();
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTopAlbum(true);
}

void MyProjectListView::slot_recv_data(QString text)
{
    if (!album_mode)
        return;
    Json::Value root;
    if (ThisJsonCommon::Parse(text, &root))
        ThisJsonCommon::GetString(ThisJsonCommon::Member(root, "creator"), "name");
}

void MyProjectListView::slot_search_keywords_changed(QString text)
{
    keywords_changed = table->SetKeywords(text);
}

void MyProjectListView::slot_search_keywords_clicked()
{
    if (keywords_changed)
        table->start_load(0);
}

void MyProjectListView::slot_choosed_tag_changed(int id)
{
    if (table->SetTag(id))
        table->start_load(0);
}
