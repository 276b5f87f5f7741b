#include "legacy/albums/square/MainPageIndexCollectionsObjects.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/square/PageIndexCollectionsObjects_ViewTable.h"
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

MainPageIndexCollectionsObjects::MainPageIndexCollectionsObjects(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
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
    m_title->setNoHint(true);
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
    m_back->setFixedSize(130, 18);
    m_back->setText(QStringLiteral("全部相册列表 /"));

    m_creator = new MyButtonAlphaBack(this, 1, false);
    m_creator->setStyles(kLinkStyle, kLinkStyle);
    m_creator->setTextStyle("color: rgb(1,112,204); font:bold 15px;");
    m_creator->setToolTipText(QStringLiteral("他的相册列表"));
    m_creator->setFixedSize(100, 18);
    m_creator->setText(QStringLiteral("某人的名字"));

    m_line = new QWidget(this);
    m_line->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(m_line, 229, 229, 229, 0);
    m_line->hide();

    m_brief = new Ui_LongTxtEditer(this, QStringLiteral("相册简介-详情"), 800, 43, 103);
    m_brief->SetLinkTexts(QStringLiteral("相册简介-编辑"), QStringLiteral("相册简介-详情"));
    m_brief->SetTextStyle("color:rgb(68,68,68);font:12px;");
    m_brief->SetReadOnly(true);
    m_brief->SetText(QString(QStringLiteral("项目介绍")).repeated(20));

    m_qrcode = new UI_Qrcode_Avatar(100, 100, this);
    m_qrcodeCaption = new QLabel(QStringLiteral("相册二维码"), this);
    m_qrcodeCaption->setStyleSheet("color:rgb(191,191,191);");
    m_qrcodeCaption->setAlignment(Qt::AlignCenter);
    m_qrcodeCaption->setWordWrap(true);
    m_qrcodeCaption->setFixedSize(80, 14);

    m_grid = new PageIndexCollectionsObjects_ViewTable(this);
    m_noResult = new QLabel(this);
    ThisImageCommon::SetLabelPicture(m_noResult, 411, 117, ":/images/voq/others/pic_no_search_result.png", false,
                                     false, false, false);
    m_noResult->hide();

    m_pageBar = new SelectPagesBar(300, 3, this);
    m_pageBar->setPageCount(1);

    m_topGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_topGrid);
    for (int c = 0; c <= 3; ++c)
        m_topGrid->setColumnStretch(c, 0);
    m_topGrid->setColumnStretch(4, 1);
    // All on one line, centred on it: a link left unaligned would make the
    // line as low as its 18 pixels and hang the 48-pixel title below it.
    m_topGrid->addWidget(m_back, 0, 0, Qt::AlignCenter);
    m_topGrid->addWidget(m_creator, 0, 1, Qt::AlignVCenter);
    m_topGrid->addWidget(m_slash, 0, 2, Qt::AlignVCenter);
    m_topGrid->addWidget(m_titleHolder, 0, 3, Qt::AlignVCenter);

    m_pageGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_pageGrid);
    m_pageGrid->setRowMinimumHeight(0, 48);
    m_pageGrid->setRowMinimumHeight(1, 13);
    // The top rows (48 + 13 + 43 + 17) end at 121, below the QR caption
    // (y 107, 14 high), which would otherwise lie over what follows.
    m_pageGrid->setRowMinimumHeight(3, 17);
    for (int r = 0; r <= 5; ++r)
        m_pageGrid->setRowStretch(r, 0);
    m_pageGrid->setRowStretch(6, 1);
    m_pageGrid->setColumnMinimumWidth(0, 10);
    m_pageGrid->setColumnStretch(1, 1);
    m_pageGrid->setColumnStretch(2, 0);
    m_pageGrid->addLayout(m_topGrid, 0, 1, Qt::AlignLeft);
    m_pageGrid->addWidget(m_line, 1, 1, Qt::AlignTop);
    m_pageGrid->addWidget(m_brief, 2, 1);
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

    connect(m_back, &MyButtonAlphaBack::clicked, this, &MainPageIndexCollectionsObjects::Slot_mbtn_return_back_clicked);
    connect(m_creator, &MyButtonAlphaBack::clicked, this,
            &MainPageIndexCollectionsObjects::Slot_mbtn_other_album_clicked);
    if (parent && parent->metaObject()->indexOfSlot("Slot_LoadIndexPage(int)") >= 0)
        connect(this, SIGNAL(signal_LoadIndexPage(int)), parent, SLOT(Slot_LoadIndexPage(int)));
    connect(m_grid, &PageIndexCollectionsObjects_ViewTable::signals_no_result, this,
            &MainPageIndexCollectionsObjects::slot_no_result);
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, m_grid,
            &PageIndexCollectionsObjects_ViewTable::Slot_SelectPageChanged);
    connect(m_grid, &PageIndexCollectionsObjects_ViewTable::signals_SelectBarNeedChanged, this,
            &MainPageIndexCollectionsObjects::Slot_SelectBarNeedChange);
}

void MainPageIndexCollectionsObjects::LoadAlbum(QString albumJson)
{
    Json::Value album;
    if (!ThisJsonCommon::Parse(albumJson, &album) || !album.isObject())
        return;
    m_title->setText(ThisJsonCommon::GetString(album, "title"));
    m_brief->SetText(ThisJsonCommon::GetString(album, "brief"));
    const Json::Value creator = album.isMember("creator") ? album["creator"] : Json::Value();
    m_creatorId = ThisJsonCommon::GetInt(creator, "id");
    // Shortened first; a mobile number (never long enough to be shortened)
    // keeps only its first three and last four digits.
    const QString shortName = ThisStringCommon::ElideChars(ThisJsonCommon::GetString(creator, "name"), 10, 10);
    m_creator->setText(ThisStringCommon::MaskMobileNumber(shortName));
    m_creator->setFixedWidth(15 * shortName.size() + 20);
    // An album without a QR picture shows none (not the media folder).
    const QString qrcode = ThisJsonCommon::GetString(album, "qrcode_pic");
    if (qrcode.isEmpty())
        m_qrcode->resetAvatar();
    else
        m_qrcode->setAvatarUrl(ThisJsonCommon::GetString(album, "media_url") + qrcode);
}

void MainPageIndexCollectionsObjects::Reset()
{
    m_grid->Reset();
}

void MainPageIndexCollectionsObjects::slot_item_clicked(int id, QString skpUrl)
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_DownloadSkpFile(300, id, skpUrl, 1);
}

void MainPageIndexCollectionsObjects::slot_item_Finishedloading(int _key_id, bool _is_result_ok)
{
    m_grid->OnItemFinished(_key_id, _is_result_ok);
}

void MainPageIndexCollectionsObjects::slot_no_result(bool empty)
{
    m_noResult->setVisible(empty);
    m_grid->setVisible(!empty);
}

void MainPageIndexCollectionsObjects::Slot_mbtn_return_back_clicked()
{
    emit signal_LoadIndexPage(0);
}

void MainPageIndexCollectionsObjects::Slot_mbtn_other_album_clicked()
{
    emit signal_LoadIndexPage(m_creatorId);
}

void MainPageIndexCollectionsObjects::slot_remove_collection(int _key_id)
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

void MainPageIndexCollectionsObjects::slot_ql_project_name_changed(QString text)
{
    SaveAlbumFields({{QStringLiteral("title"), text}});
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_refresh_my_task_list_on_mini_main();
}

void MainPageIndexCollectionsObjects::slot_ql_project_introduce_changed(QString text)
{
    SaveAlbumFields({{QStringLiteral("brief"), text}});
}

void MainPageIndexCollectionsObjects::SaveAlbumFields(const StringMap &fields)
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

void MainPageIndexCollectionsObjects::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
}

void MainPageIndexCollectionsObjects::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->setGeometry(12, height() - m_pageBar->height(), width() - 50, 30);
    m_qrcode->move(width() - m_qrcode->width(), 7);
    m_qrcodeCaption->move(width() - m_qrcode->width() + 10, 107);
}
