/*
 * Shows one album: title, brief, QR picture and a paged grid of its models. The constructor makes
 * the title and back link, BuildBody the rest, and LayOut then arranges them, so the subclass must
 * call them in that order. ShowAlbum fills the widgets from the album's JSON. Edits of the title
 * or brief go through SaveAlbumFields, which saves to the cache's current album and shows what the
 * server returns.
 */
#include "legacy/collections/shared/AlbumModelsPage.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/shared/AlbumModels_ViewTable.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/avatars/UI_Qrcode_Avatar.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/edits/MyQLineEdit_Switchable.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QLabel>

AlbumModelsPage::AlbumModelsPage(QWidget *parent, int downloadCode, const Look &look)
    : ModelGridPage(parent, downloadCode)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_titleHolder = new QWidget(this);
    m_titleHolder->setFixedSize(250, 48);
    m_title = new MyQLineEdit_Switchable(":images/voq/tasks/", 2, m_titleHolder);
    m_title->setTexts("background:transparent;border:1px solid rgb(64,145,208);color:rgb(51,51,51);font:bold 12px;",
                      "background:transparent;border:0px;color:rgb(51,51,51);font:bold 15px;");
    m_title->setSizes(200, 28, 40, 10);
    // A sample that stands until ShowAlbum sets the real title.
    m_title->setText(QStringLiteral("我的相册哈哈哈哈哈哈"));
    m_title->setEditing(false);
    m_title->setWrap(false);
    m_title->setNoHint(look.titleNoHint);
    m_title->move(0, 12);

    m_slash = new QLabel(QStringLiteral("/"), this);
    m_slash->setStyleSheet("color:rgb(51,51,51);font:15px;");
    m_slash->setAlignment(Qt::AlignCenter);
    m_slash->setFixedSize(14, 18);

    m_back = new MyButtonAlphaBack(this, 3, false);
    m_back->setIcon(":images/voq/collections/btn_turn_back.png");
    m_back->setStyles(LinkStyle, LinkStyle);
    m_back->setTextStyle("color: rgb(1,112,204); font:bold 15px;");
    m_back->setToolTipText(QStringLiteral("返回相册列表"));
    // The look gives width and text separately, so a longer text needs a larger backWidth.
    m_back->setFixedSize(look.backWidth, 18);
    m_back->setText(look.backText);
}

// The grid comes from a callback because its type differs by page; it is called once, after the
// constructor has finished its part.
void AlbumModelsPage::BuildBody(const Look &look, const std::function<AlbumModels_ViewTable *()> &makeGrid)
{
    m_line = new QWidget(this);
    m_line->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(m_line, 229, 229, 229, 0);
    // Starts hidden; a page that wants the line has to show it.
    m_line->hide();

    m_brief = new Ui_LongTxtEditer(this, look.briefTitle, look.briefWidth, 43, 103);
    m_brief->SetLinkTexts(look.briefEditLink, look.briefShowLink);
    m_brief->SetTextStyle("color:rgb(68,68,68);font:12px;");
    if (look.briefReadOnly)
        m_brief->SetReadOnly(true);
    m_brief->SetText(look.briefSample);

    m_qrcode = new UI_Qrcode_Avatar(100, 100, this);
    m_qrcodeCaption = new QLabel(QStringLiteral("相册二维码"), this);
    m_qrcodeCaption->setStyleSheet("color:rgb(191,191,191);");
    m_qrcodeCaption->setAlignment(Qt::AlignCenter);
    m_qrcodeCaption->setWordWrap(true);
    m_qrcodeCaption->setFixedSize(80, 14);

    AlbumModels_ViewTable *grid = makeGrid();
    m_modelGrid = grid;
    m_noResult = new QLabel(this);
    ThisImageCommon::SetLabelPicture(m_noResult, 411, 117, ":/images/voq/others/pic_no_search_result.png", false,
                                     false, false, false);
    // Has to be registered here and placed in LayOut, where it shares the grid's cell.
    UseNoResult(m_noResult);
    AddPageBar(true);
    // Needs both the grid and the page bar, so it comes last.
    ConnectPaging(grid);
}

// Takes the widgets of the top line from left to right, each with its alignment, and an optional
// row of tags; null leaves that row out.
void AlbumModelsPage::LayOut(const QList<QPair<QWidget *, Qt::Alignment>> &topLine, QWidget *tagRow)
{
    auto *topGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(topGrid);
    const int columns = topLine.size();
    for (int c = 0; c < columns; ++c)
        topGrid->setColumnStretch(c, 0);
    // The extra column after the last widget takes the spare width, so the widgets stay together
    // at the left: three widgets use columns 0 to 2 and column 3 stretches.
    topGrid->setColumnStretch(columns, 1);
    for (int c = 0; c < columns; ++c)
        topGrid->addWidget(topLine.at(c).first, 0, c, topLine.at(c).second);

    m_pageGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_pageGrid);
    m_pageGrid->setRowMinimumHeight(0, 48);
    m_pageGrid->setRowMinimumHeight(1, 13);
    // The top rows (48 + 13 + 43 + 17) end at 121, below the QR caption
    // (y 107, 14 high), which would otherwise lie over what follows.
    m_pageGrid->setRowMinimumHeight(3, 17);
    // Without tags rows 4 and 5 collapse and the grid starts at y 121; with them it starts at 121
    // + 25 + 5 = 151.
    if (tagRow) {
        m_pageGrid->setRowMinimumHeight(4, 25);
        m_pageGrid->setRowMinimumHeight(5, 5);
    }
    for (int r = 0; r <= 5; ++r)
        m_pageGrid->setRowStretch(r, 0);
    // Only the grid's row grows with the page; the rows above keep their heights.
    m_pageGrid->setRowStretch(6, 1);
    m_pageGrid->setColumnMinimumWidth(0, 10);
    m_pageGrid->setColumnStretch(1, 1);
    m_pageGrid->addLayout(topGrid, 0, 1, Qt::AlignLeft);
    m_pageGrid->addWidget(m_line, 1, 1, Qt::AlignTop);
    m_pageGrid->addWidget(m_brief, 2, 1);
    if (tagRow)
        m_pageGrid->addWidget(tagRow, 4, 1);
    m_pageGrid->addWidget(m_modelGrid, 6, 1);
    // The page bar sits along the bottom edge: the grid ends above it.
    m_pageGrid->setRowMinimumHeight(7, SelectPagesBar::BarHeight);
    m_pageGrid->addWidget(m_noResult, 6, 1, Qt::AlignCenter);

    // The QR picture and its caption lie outside the layout. They were created before the grid, so
    // without raise() it would be stacked above them. The x values hold only until the first
    // resize.
    m_qrcode->move(720, 7);
    m_qrcode->raise();
    // Under the 100-pixel QR picture at y 7, not over its bottom rows.
    m_qrcodeCaption->move(730, 107);
    m_qrcodeCaption->raise();
    PageBar()->setGeometry(12, 613, 765, 30);
    PageBar()->raise();
}

// Fills the caller's album and creator for further use. On false the widgets still show the
// previous album and creator is not written, so the caller must not read it.
bool AlbumModelsPage::ShowAlbum(const QString &albumJson, MyButtonAlphaBack *nameLink, int nameChars,
                                Json::Value *album, Json::Value *creator)
{
    if (!ThisJsonCommon::Parse(albumJson, album) || !album->isObject())
        return false;
    m_title->setText(ThisJsonCommon::GetString(*album, "title"));
    m_brief->SetText(ThisJsonCommon::GetString(*album, "brief"));
    *creator = album->isMember("creator") ? (*album)["creator"] : Json::Value();
    // Shortened first; a mobile number (never long enough to be shortened)
    // keeps only its first three and last four digits.
    const QString shortName =
        ThisStringCommon::ElideChars(ThisJsonCommon::GetString(*creator, "name"), nameChars, nameChars);
    nameLink->setText(ThisStringCommon::MaskMobileNumber(shortName));
    // Sized by the shortened name, not the full one: 4 characters give 15 * 4 + 20 = 80 pixels.
    nameLink->setFixedWidth(15 * shortName.size() + 20);
    // An album without a QR picture shows none (not the media folder).
    const QString qrcode = ThisJsonCommon::GetString(*album, "qrcode_pic");
    if (qrcode.isEmpty())
        m_qrcode->resetAvatar();
    else
        m_qrcode->setAvatarUrl(ThisJsonCommon::GetString(*album, "media_url") + qrcode);
    return true;
}

void AlbumModelsPage::slot_ql_project_name_changed(QString text)
{
    // Sends the title alone; the brief is not part of the request.
    SaveAlbumFields({{QStringLiteral("title"), text}});
    // Comes after the save, so the refresh can pick up the new title; it runs whether or not the
    // save succeeded.
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_refresh_my_task_list_on_mini_main();
}

void AlbumModelsPage::slot_ql_project_introduce_changed(QString text)
{
    SaveAlbumFields({{QStringLiteral("brief"), text}});
}

// Shared by the title and brief edits: fields holds just the values to change, keyed by the
// server's field names.
void AlbumModelsPage::SaveAlbumFields(const StringMap &fields)
{
    UiDriverManager::ApiStartLoading();
    QString reply;
    // Read at the time of saving, so the cache must still hold the album shown here; AlbumListPage
    // sets it when a card is clicked.
    const int album = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    if (MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiModifyAlbum(album, fields, reply)) {
        Json::Value saved;
        if (ThisJsonCommon::Parse(reply, &saved) && saved.isObject()) {
            // Shows the values the server stored, which may differ from the text typed. After a
            // failed save or an unreadable reply both widgets are left as they are.
            m_title->setText(ThisJsonCommon::GetString(saved, "title"));
            m_brief->SetText(ThisJsonCommon::GetString(saved, "brief"));
        }
    }
    // Reached on every path, so the loading state started above always ends.
    UiDriverManager::ApiCloseLoading();
}

void AlbumModelsPage::resizeEvent(QResizeEvent *event)
{
    ModelGridPage::resizeEvent(event);
    // Keeps the picture at the right edge: at width 820 a picture 100 wide sits at x 720. Both
    // widgets must exist by now, so BuildBody has to run before the first resize.
    m_qrcode->move(width() - m_qrcode->width(), 7);
    // The caption is 80 wide under a picture of 100, so 10 pixels more centre it.
    m_qrcodeCaption->move(width() - m_qrcode->width() + 10, 107);
}
