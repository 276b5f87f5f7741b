/*
 * Builds the album square's page and switches its middle cell between the album results and one
 * album's models. The keyword box and the hot tags drive the results list through signals wired in
 * the constructor: typed text only changes the filter, while the OK button or a tag can start a
 * load. Callers enter through SetShown or ShowAlbums, which share m_firstShow, so the hot tags are
 * reset once whichever comes first. ShowView does the switching, except that a chosen tag swaps
 * the two widgets itself because its list starts its own load.
 */
#include "legacy/albums/top/TopPageIndexCollections.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login_DataDriver.h"
#include "legacy/albums/search/TopPageIndexCollections_Searcher.h"
#include "legacy/albums/search/Top_Page_Hot_Tags.h"
#include "legacy/albums/square/TopPageIndexCollectionsObjects.h"
#include "legacy/albums/top/TopPageIndexCollectionsAlbums.h"
#include "legacy/albums/top/TopPageIndexCollections_Top.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>

namespace {

QWidget *RuleLine(QWidget *parent, int r, int g, int b)
{
    auto *line = new QWidget(parent);
    line->setFixedWidth(1);
    ThisWidgetCommon::SetBackgroundColor(line, r, g, b, 0);
    return line;
}

} // namespace

TopPageIndexCollections::TopPageIndexCollections(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, 90001);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_top = new TopPageIndexCollections_Top(this);
    m_content = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColor(m_content, 255, 255, 255, 0);
    // Shares cell (0, 1) of m_rowGrid with m_content, so one of the two has to be hidden while the
    // other shows, or they would overlap.
    m_modelsHolder = new QWidget(this);
    m_modelsHolder->hide();

    m_pageGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_pageGrid);
    m_pageGrid->setRowMinimumHeight(0, 20);
    m_pageGrid->setRowStretch(1, 1);
    m_pageGrid->addWidget(m_top, 0, 0);
    m_rowGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_rowGrid);
    m_rowGrid->addWidget(RuleLine(this, 153, 153, 153), 0, 0);
    m_rowGrid->setColumnStretch(1, 1);
    m_rowGrid->addWidget(m_content, 0, 1);
    m_rowGrid->addWidget(m_modelsHolder, 0, 1);
    m_rowGrid->addWidget(RuleLine(this, 153, 153, 153), 0, 2);
    m_pageGrid->addLayout(m_rowGrid, 1, 0);

    // The content: the left column, a hidden line, the hot tags.
    m_contentGrid = new QGridLayout(m_content);
    ThisWidgetCommon::ZeroGridLayout(m_contentGrid);
    m_contentGrid->setColumnStretch(0, 1);
    QWidget *innerLine = RuleLine(m_content, 223, 223, 223);
    innerLine->hide();
    m_contentGrid->addWidget(innerLine, 0, 1);
    // With 1000 px of content, no spacing and hot tags no wider than 250, the left column gets
    // 1000 - 250 - 5 = 745 px, and its two 25 px side columns leave 695 for the albums; the hidden
    // line takes no room.
    m_contentGrid->setColumnMinimumWidth(2, 250);
    m_contentGrid->setColumnMinimumWidth(3, 5);
    m_hotTags = new Top_Page_Hot_Tags(m_content);
    m_contentGrid->addWidget(m_hotTags, 0, 2);

    m_leftGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_leftGrid);
    m_leftGrid->setColumnMinimumWidth(0, 25);
    m_leftGrid->setColumnMinimumWidth(2, 25);
    m_leftGrid->setColumnStretch(1, 1);
    m_leftGrid->setRowMinimumHeight(0, 30);
    m_leftGrid->setRowMinimumHeight(1, 80);
    m_leftGrid->setRowStretch(2, 1);
    m_leftGrid->setRowStretch(3, 0);
    m_return = new My_button(1, m_content);
    m_return->setImage(":images/voq/collections/btn_return_main.png");
    m_leftGrid->addWidget(m_return, 0, 1, Qt::AlignVCenter | Qt::AlignLeft);
    m_searcher = new TopPageIndexCollections_Searcher(m_content);
    m_leftGrid->addWidget(m_searcher, 1, 1, Qt::AlignTop);
    // The constructor takes the page, whose Slot_LoadListPage receives the chosen album; only
    // afterwards does the list move under m_content, so that it hides and shows with it.
    m_albums = new TopPageIndexCollectionsAlbums(this);
    m_albums->setParent(m_content);
    m_leftGrid->addWidget(m_albums, 2, 1);
    m_contentGrid->addLayout(m_leftGrid, 0, 0);

    m_objects = new TopPageIndexCollectionsObjects(this);
    m_objects->setParent(m_modelsHolder);
    m_modelsGrid = new QGridLayout(m_modelsHolder);
    ThisWidgetCommon::ZeroGridLayout(m_modelsGrid);
    m_modelsGrid->addWidget(m_objects, 0, 0);

    connect(m_return, &My_button::clicked, this, &TopPageIndexCollections::Slot_BackToMain);
    connect(m_hotTags, &Top_Page_Hot_Tags::signals_clicked_tag_changed, m_albums,
            &TopPageIndexCollectionsAlbums::slot_choosed_tag_changed);
    connect(m_searcher, &TopPageIndexCollections_Searcher::signal_search_key_changed, m_albums,
            &TopPageIndexCollectionsAlbums::slot_search_keywords_changed);
    connect(m_searcher, &TopPageIndexCollections_Searcher::signal_click_btn_ok, m_albums,
            &TopPageIndexCollectionsAlbums::slot_search_keywords_clicked);
    // An explicit hide keeps the page out of sight when its parent is shown; otherwise Qt would
    // show it as an ordinary child.
    hide();
}

void TopPageIndexCollections::FirstShow()
{
    if (!m_firstShow)
        return;
    m_hotTags->Reset();
    m_firstShow = false;
}

void TopPageIndexCollections::SetShown(bool _is_show)
{
    if (!_is_show) {
        hide();
        return;
    }
    show();
    // FirstShow clears the flag, so this test has to enclose the index load too; later shows bring
    // back whichever view was left open.
    if (m_firstShow) {
        FirstShow();
        Slot_LoadIndexPage(0);
    }
}

void TopPageIndexCollections::ShowAlbums(QString keyword, int tagId)
{
    show();
    // Clearing the flag here also means that a later SetShown(true) does not reload over these
    // results.
    FirstShow();
    if (tagId < 1) {
        m_searcher->SetText(keyword);
        m_albums->slot_search_keywords_changed(keyword);
        // The keyword slot only stores the filter, so the load comes from here, and it runs even
        // for an unchanged keyword.
        Slot_LoadIndexPage(0);
    } else {
        m_content->show();
        m_modelsHolder->hide();
        // Loads only if the tag differs from the stored one; for the same tag the results already
        // listed come back into view.
        m_albums->slot_choosed_tag_changed(tagId);
    }
    // One pass over the pattern: a keyword holding "%2" stays as typed; its
    // own "," and "=" are escaped, so it cannot make a field of its own.
    MMSCMibSingleton<UiDriverManager>::instance()->slot_up_log_to_remote(
        QString("kw=%1,t_id=%2").arg(Login_DataDriver::RemoteLogValue(keyword), QString::number(tagId)));
}

void TopPageIndexCollections::ShowView(int code)
{
    if (code == ViewAlbums) {
        m_albums->Reload();
        m_content->show();
        m_modelsHolder->hide();
    } else if (code == ViewAlbumModels) {
        m_objects->Reset();
        m_content->hide();
        m_modelsHolder->show();
    }
}

void TopPageIndexCollections::ShowResults()
{
    Slot_LoadIndexPage(0);
}

void TopPageIndexCollections::Slot_LoadIndexPage(int)
{
    ShowView(ViewAlbums);
}

void TopPageIndexCollections::Slot_LoadListPage(QString _txt)
{
    m_objects->LoadAlbum(_txt);
    ShowView(ViewAlbumModels);
}

void TopPageIndexCollections::slot_item_Finishedloading(int, bool)
{
}

void TopPageIndexCollections::Slot_BackToMain()
{
    // Only hides: the filter, the results and the open view stay for the next SetShown(true).
    SetShown(false);
}
