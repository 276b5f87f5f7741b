/*
 * Builds the line with the back link, the creator link, the slash and the title, and has the
 * models grid made for the body below. LoadAlbum() keeps the creator's id from the JSON for the
 * creator link. Both links end in one signal, with 0 for all albums or with that id, and it is
 * connected to the parent by slot name, so the container's type is not needed here.
 */
#include "legacy/albums/square/MainPageIndexCollectionsObjects.h"

#include "data/net/ThisJsonCommon.h"
#include "legacy/albums/square/PageIndexCollectionsObjects_ViewTable.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>

namespace {

// Called twice, for the base constructor and for BuildBody(), which so get equal values.
AlbumModelsPage::Look PublicAlbumLook()
{
    return {true, 130, QStringLiteral("全部相册列表 /"), QStringLiteral("相册简介-详情"), 800,
            QStringLiteral("相册简介-编辑"), QStringLiteral("相册简介-详情"), true,
            QString(QStringLiteral("项目介绍")).repeated(20)};
}

} // namespace

MainPageIndexCollectionsObjects::MainPageIndexCollectionsObjects(QWidget *parent)
    : AlbumModelsPage(parent, 300, PublicAlbumLook())
    , m_parent(parent)
{
    m_creator = new MyButtonAlphaBack(this, 1, false);
    m_creator->setStyles(LinkStyle, LinkStyle);
    m_creator->setTextStyle("color: rgb(1,112,204); font:bold 15px;");
    m_creator->setToolTipText(QStringLiteral("他的相册列表"));
    m_creator->setFixedSize(100, 18);
    m_creator->setText(QStringLiteral("某人的名字"));

    // The lambda makes the grid and also keeps its typed pointer in m_grid, which Reset() and
    // Grid() use.
    BuildBody(PublicAlbumLook(), [this] { return m_grid = new PageIndexCollectionsObjects_ViewTable(this); });
    // All on one line, centred on it: a link left unaligned would make the
    // line as low as its 18 pixels and hang the 48-pixel title below it.
    LayOut({{m_back, Qt::AlignCenter},
            {m_creator, Qt::AlignVCenter},
            {SlashLabel(), Qt::AlignVCenter},
            {m_titleHolder, Qt::AlignVCenter}},
           nullptr);
    m_pageGrid->setColumnStretch(2, 0);

    connect(m_back, &MyButtonAlphaBack::clicked, this, &MainPageIndexCollectionsObjects::Slot_mbtn_return_back_clicked);
    connect(m_creator, &MyButtonAlphaBack::clicked, this,
            &MainPageIndexCollectionsObjects::Slot_mbtn_other_album_clicked);
    // Looks for the exact signature, inherited slots included. For a parent without it, a connect
    // by name would only print a warning at run time, so it is left out.
    if (parent && parent->metaObject()->indexOfSlot("Slot_LoadIndexPage(int)") >= 0)
        connect(this, SIGNAL(signal_LoadIndexPage(int)), parent, SLOT(Slot_LoadIndexPage(int)));
}

void MainPageIndexCollectionsObjects::LoadAlbum(QString albumJson)
{
    Json::Value album;
    Json::Value creator;
    // The id changes only when ShowAlbum() succeeds; otherwise the creator link keeps the previous
    // album's creator.
    if (ShowAlbum(albumJson, m_creator, 10, &album, &creator))
        m_creatorId = ThisJsonCommon::GetInt(creator, "id");
}

void MainPageIndexCollectionsObjects::Reset()
{
    m_grid->Reset();
}

void MainPageIndexCollectionsObjects::Slot_mbtn_return_back_clicked()
{
    emit signal_LoadIndexPage(0);
}

void MainPageIndexCollectionsObjects::Slot_mbtn_other_album_clicked()
{
    // Before an album is loaded the id is 0, which the container takes as all users.
    emit signal_LoadIndexPage(m_creatorId);
}
