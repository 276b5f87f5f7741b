#include "legacy/collections/album/MainPageCollectionsObjects.h"

#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "legacy/collections/album/PageCollectionsObjects_ViewTable.h"
#include "legacy/collections/tags/Tags_Show_List.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/edits/MyQLineEdit_Switchable.h"

namespace {

AlbumModelsPage::Look OwnAlbumLook()
{
    return {false, 100, QStringLiteral("某个相册的人名"), QStringLiteral("相册简介-编辑"), 720,
            QStringLiteral("相册简介-编辑"), QStringLiteral("相册简介-编辑"), false,
            QString(QStringLiteral("相册简介")).repeated(20)};
}

} // namespace

MainPageCollectionsObjects::MainPageCollectionsObjects(QWidget *host)
    : AlbumModelsPage(host, 316, OwnAlbumLook())
    , m_host(host)
{
    BuildBody(OwnAlbumLook(), [this] { return m_grid = new PageCollectionsObjects_ViewTable(this, 0); });
    m_tagRow = new Tags_Show_List(this);
    m_tagRow->setFixedHeight(25);
    LayOut({{m_back, Qt::AlignCenter}, {SlashLabel(), Qt::AlignCenter}, {m_titleHolder, Qt::AlignCenter}}, m_tagRow);

    if (host && host->metaObject()->indexOfSlot("Slot_LoadIndexPage()") >= 0)
        connect(m_back, SIGNAL(clicked()), host, SLOT(Slot_LoadIndexPage()));
    connect(m_title, &MyQLineEdit_Switchable::signal_this_txt_changed, this,
            &MainPageCollectionsObjects::slot_ql_project_name_changed);
    connect(m_brief, &Ui_LongTxtEditer::signal_this_txt_changed, this,
            &MainPageCollectionsObjects::slot_ql_project_introduce_changed);
    connect(m_tagRow, &Tags_Show_List::signal_change_tag, this, &MainPageCollectionsObjects::slot_ql_tags_clicked);
}

void MainPageCollectionsObjects::SetAlbum(QString albumJson)
{
    Json::Value album;
    Json::Value creator;
    if (!ShowAlbum(albumJson, m_back, 12, &album, &creator))
        return;
    m_albumId = ThisJsonCommon::GetInt(album, "id");
    m_tags = ThisJsonCommon::GetString(album, "tags_name");
    m_tagRow->SetTags(m_tags);
    // Only the creator edits an album's tags.
    const int me = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    m_tagRow->SetEditable(me != 0 && ThisJsonCommon::GetInt(creator, "id") == me);
}

void MainPageCollectionsObjects::Reload()
{
    m_grid->Reset();
}

void MainPageCollectionsObjects::slot_ql_tags_clicked()
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(m_albumId, m_tags, this);
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTagsForm(2);
}

void MainPageCollectionsObjects::slot_ql_tags_reset(QString tags)
{
    m_tagRow->SetTags(tags);
}
