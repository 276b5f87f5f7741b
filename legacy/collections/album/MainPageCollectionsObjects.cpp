#include "legacy/collections/album/MainPageCollectionsObjects.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/album/PageCollectionsObjects_ViewTable.h"
#include "legacy/collections/tags/Tags_Show_List.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/avatars/UI_Qrcode_Avatar.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/edits/MyQLineEdit_Switchable.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char *const kLinkStyle = ".MyButtonAlphaBack{border:0px;}";

} // namespace

MainPageCollectionsObjects::MainPageCollectionsObjects(QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_titleHolder = new QWidget(this);
    m_titleHolder->setFixedSize(250, 48);
    m_title = new MyQLineEdit_Switchable(":images/voq/tasks/", 2, m_titleHolder);
    m_title->setTexts("background:transparent;border:1px solid rgb(64,145,208);color:rgb(51,51,51);font:bold 12px;",
                      "background:transparent;border:0px;color:rgb(51,51,51);font:bold 15px;");
    m_title->setSizes(200, 28, 40, 10);
    m_title->setText(QStringLiteral("我的相册哈哈哈哈哈哈"));
    m_title->setEditing(false);
    m_title->setWrap(false);
    m_title->setNoHint(false);
    m_title->move(0, 12);

    m_slash = new QLabel(QStringLiteral("/"), this);
    m_slash->setStyleSheet("color:rgb(51,51,51);font:15px;");
    m_slash->setAlignment(Qt::AlignCenter);
    m_slash->setFixedSize(14, 18);

    m_back = new MyButtonAlphaBack(this, 3, false);
    m_back->setIcon(":images/voq/collections/btn_turn_back.png");
    m_back->setStyles(kLinkStyle, kLinkStyle);
    m_back->setTextStyle("color: rgb(1,112,204); font:bold 15px;");
    m_back->setToolTipText(QStringLiteral("返回相册列表"));
    m_back->setFixedSize(100, 18);
    m_back->setText(QStringLiteral("某个相册的人名"));

    m_line = new QWidget(this);
    m_line->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(m_line, 229, 229, 229, 0);
    m_line->hide();

    m_brief = new Ui_LongTxtEditer(this, QStringLiteral("相册简介-编辑"), 720, 43, 103);
    m_brief->SetLinkTexts(QStringLiteral("相册简介-编辑"), QStringLiteral("相册简介-编辑"));
    m_brief->SetTextStyle("color:rgb(68,68,68);font:12px;");
    m_brief->SetText(QString(QStringLiteral("相册简介")).repeated(20));

    m_qrcode = new UI_Qrcode_Avatar(100, 100, this);
    m_qrcodeCaption = new QLabel(QStringLiteral("相册二维码"), this);
    m_qrcodeCaption->setStyleSheet("color:rgb(191,191,191);");
    m_qrcodeCaption->setAlignment(Qt::AlignCenter);
    m_qrcodeCaption->setWordWrap(true);
    m_qrcodeCaption->setFixedSize(80, 14);

    m_grid = new PageCollectionsObjects_ViewTable(this, 0);
    m_noResult = new QLabel(this);
    ThisImageCommon::SetLabelPicture(m_noResult, 411, 117, ":/images/voq/others/pic_no_search_result.png", false,
                                     false, false, false);
    m_noResult->hide();

    m_pageBar = new SelectPagesBar(300, 3, this);
    m_pageBar->setPageCount(1);

    m_tagRow = new Tags_Show_List(this);
    m_tagRow->setFixedHeight(25);

    m_topGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_topGrid);
    for (int c = 0; c <= 2; ++c)
        m_topGrid->setColumnStretch(c, 0);
    m_topGrid->setColumnStretch(3, 1);
    m_topGrid->addWidget(m_back, 0, 0, Qt::AlignCenter);
    m_topGrid->addWidget(m_slash, 0, 1, Qt::AlignCenter);
    m_topGrid->addWidget(m_titleHolder, 0, 2, Qt::AlignCenter);

    m_pageGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_pageGrid);
    m_pageGrid->setRowMinimumHeight(0, 48);
    m_pageGrid->setRowMinimumHeight(1, 13);
    // The top rows (48 + 13 + 43 + 17) end at 121, below the QR caption
    // (y 107, 14 high), which would otherwise lie over what follows.
    m_pageGrid->setRowMinimumHeight(3, 17);
    m_pageGrid->setRowMinimumHeight(4, 25);
    m_pageGrid->setRowMinimumHeight(5, 5);
    for (int r = 0; r <= 5; ++r)
        m_pageGrid->setRowStretch(r, 0);
    m_pageGrid->setRowStretch(6, 1);
    m_pageGrid->setColumnMinimumWidth(0, 10);
    m_pageGrid->setColumnStretch(1, 1);
    m_pageGrid->addLayout(m_topGrid, 0, 1, Qt::AlignLeft);
    m_pageGrid->addWidget(m_line, 1, 1, Qt::AlignTop);
    m_pageGrid->addWidget(m_brief, 2, 1);
    m_pageGrid->addWidget(m_tagRow, 4, 1);
    m_pageGrid->addWidget(m_grid, 6, 1);
    // The page bar sits along the bottom edge: the grid ends above it.
    m_pageGrid->setRowMinimumHeight(7, 30);
    m_pageGrid->addWidget(m_noResult, 6, 1, Qt::AlignCenter);

    m_qrcode->move(720, 7);
    m_qrcode->raise();
    // Under the 100-pixel QR picture at y 7, not over its bottom rows.
    m_qrcodeCaption->move(730, 107);
    m_qrcodeCaption->raise();
    m_pageBar->setGeometry(12, 613, 765, 30);
    m_pageBar->raise();

    if (host && host->metaObject()->indexOfSlot("Slot_LoadIndexPage()") >= 0)
        connect(m_back, SIGNAL(clicked()), host, SLOT(Slot_LoadIndexPage()));
    connect(m_grid, &PageCollectionsObjects_ViewTable::signals_no_result, this,
            &MainPageCollectionsObjects::slot_no_result);
    connect(m_title, &MyQLineEdit_Switchable::signal_this_txt_changed, this,
            &MainPageCollectionsObjects::slot_ql_project_name_changed);
    connect(m_brief, &Ui_LongTxtEditer::signal_this_txt_changed, this,
            &MainPageCollectionsObjects::slot_ql_project_introduce_changed);
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, m_grid,
            &PageCollectionsObjects_ViewTable::Slot_SelectPageChanged);
    connect(m_grid, &PageCollectionsObjects_ViewTable::signals_SelectBarNeedChanged, this,
            &MainPageCollectionsObjects::Slot_SelectBarNeedChange);
    connect(m_tagRow, &Tags_Show_List::signal_change_tag, this, &MainPageCollectionsObjects::slot_ql_tags_clicked);
}

void MainPageCollectionsObjects::SetAlbum(QString albumJson)
{
    Json::Value album;
    if (!ThisJsonCommon::Parse(albumJson, &album) || !album.isObject())
        return;
    m_title->setText(ThisJsonCommon::GetString(album, "title"));
    m_brief->SetText(ThisJsonCommon::GetString(album, "brief"));
    const Json::Value creator = album.isMember("creator") ? album["creator"] : Json::Value();
    // Shortened first; a mobile number (never long enough to be shortened)
    // keeps only its first three and last four digits.
    const QString shortName = ThisStringCommon::ElideChars(ThisJsonCommon::GetString(creator, "name"), 12, 12);
    m_back->setText(ThisStringCommon::MaskMobileNumber(shortName));
    m_back->setFixedWidth(15 * shortName.size() + 20);
    // An album without a QR picture shows none (not the media folder).
    const QString qrcode = ThisJsonCommon::GetString(album, "qrcode_pic");
    if (qrcode.isEmpty())
        m_qrcode->resetAvatar();
    else
        m_qrcode->setAvatarUrl(ThisJsonCommon::GetString(album, "media_url") + qrcode);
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

void MainPageCollectionsObjects::slot_item_clicked(int id, QString skpUrl)
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_DownloadSkpFile(316, id, skpUrl, 1);
}

void MainPageCollectionsObjects::slot_item_Finishedloading(int _key_id, bool _is_result_ok)
{
    m_grid->OnItemFinished(_key_id, _is_result_ok);
}

void MainPageCollectionsObjects::slot_remove_collection(int _key_id)
{
    if (_key_id == 0)
        return;
    UiDriverManager::ApiStartLoading();
    const bool removed = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiRemoveModelFromAlbum(_key_id);
    UiDriverManager::ApiCloseLoading();
    MMSCMibSingleton<UiDriverManager>::instance()->ShowCollectionTrayMessage(
        removed ? QStringLiteral("模型收藏删除成功") : QStringLiteral("模型收藏删除失败"));
    m_grid->start_load(0);
}

void MainPageCollectionsObjects::slot_no_result(bool empty)
{
    m_noResult->setVisible(empty);
    m_grid->setVisible(!empty);
}

void MainPageCollectionsObjects::slot_ql_project_name_changed(QString text)
{
    SaveAlbumFields({{QStringLiteral("title"), text}});
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_refresh_my_task_list_on_mini_main();
}

void MainPageCollectionsObjects::slot_ql_project_introduce_changed(QString text)
{
    SaveAlbumFields({{QStringLiteral("brief"), text}});
}

void MainPageCollectionsObjects::SaveAlbumFields(const StringMap &fields)
{
    UiDriverManager::ApiStartLoading();
    QString reply;
    const int album = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    if (MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiModifyAlbum(album, fields, reply)) {
        Json::Value saved;
        if (ThisJsonCommon::Parse(reply, &saved) && saved.isObject()) {
            m_title->setText(ThisJsonCommon::GetString(saved, "title"));
            m_brief->SetText(ThisJsonCommon::GetString(saved, "brief"));
        }
    }
    UiDriverManager::ApiCloseLoading();
}

void MainPageCollectionsObjects::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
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

void MainPageCollectionsObjects::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->setGeometry(12, height() - m_pageBar->height(), width() - 50, 30);
    m_qrcode->move(width() - m_qrcode->width(), 7);
    m_qrcodeCaption->move(width() - m_qrcode->width() + 10, 107);
}
