/*
 * Shows the heading of one album, its title and tags, from JSON handed over by the host. SetAlbum
 * takes the id and tags out of that text and keeps them, and a click on the tags passes both to
 * the session cache before the tags form opens. Model clicks become download requests to the UI
 * manager.
 */
#include "legacy/collections/MainPageCollectionsObjects.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

#include <json/json.h>

MainPageCollectionsObjects::MainPageCollectionsObjects(QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    auto *grid = new QGridLayout(this);
    m_title = new QLabel(this);
    m_title->setStyleSheet("color:rgb(51,51,51);font:bold 15px;");
    m_tagsLabel = new QLabel(this);
    m_tagsLabel->setStyleSheet("color:rgb(68,68,68);font:12px;");
    grid->addWidget(m_title, 0, 0);
    grid->addWidget(m_tagsLabel, 1, 0);
    // The empty row 2 takes all spare height, which keeps the title and tags at the top.
    grid->setRowStretch(2, 1);
}

void MainPageCollectionsObjects::SetAlbum(QString albumJson)
{
    // The object check matters because get() on an array or a plain value is an error in JsonCpp.
    // Returning here leaves the id, title and tags of the previous album in place.
    Json::Value album;
    if (!Json::Reader().parse(albumJson.toStdString(), album) || !album.isObject())
        return;
    // isInt() guards asInt(), which throws on text it cannot convert or a number out of range. An
    // id of "12" in quotes, a missing id or 3000000000 all give 0.
    m_albumId = album.get("id", 0).isInt() ? album.get("id", 0).asInt() : 0;
    const Json::Value title = album.get("title", "");
    m_title->setText(title.isString() ? QString::fromStdString(title.asString()) : QString());
    const Json::Value tags = album.get("tags_name", "");
    m_tags = tags.isString() ? QString::fromStdString(tags.asString()) : QString();
    m_tagsLabel->setText(QStringLiteral("标签:") + m_tags);
}

void MainPageCollectionsObjects::Reload()
{
}

void MainPageCollectionsObjects::slot_item_clicked(int id, QString skpUrl)
{
    // 316 is the id under which the host registers itself, so the download is requested in the
    // host's name.
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_DownloadSkpFile(316, id, skpUrl, 1);
}

void MainPageCollectionsObjects::slot_item_Finishedloading(int, bool)
{
}

void MainPageCollectionsObjects::slot_remove_collection(int)
{
}

void MainPageCollectionsObjects::slot_no_result(bool)
{
}

void MainPageCollectionsObjects::slot_ql_project_name_changed(QString)
{
}

void MainPageCollectionsObjects::slot_ql_project_introduce_changed(QString)
{
}

void MainPageCollectionsObjects::Slot_SelectBarNeedChange(int, int)
{
}

void MainPageCollectionsObjects::slot_ql_tags_clicked()
{
    // The album id and the bare tags, without the label's prefix, go into the cache first, so they
    // are already there when the form opens.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(m_albumId, m_tags, this);
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTagsForm(2);
}

void MainPageCollectionsObjects::slot_ql_tags_reset(QString tags)
{
    m_tagsLabel->setText(QStringLiteral("标签:") + tags);
}
