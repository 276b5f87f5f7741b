/*
 * Shows the materials of one group and steers what its list asks for. Style and search choices are
 * written to Voq_VR_DataDriver as parameters, and Refresh then has the list load from its first
 * page, so the parameters must be set before the reload. Slot_ReloadUI stores the group's JSON,
 * which the upload button later passes on to the upload form. Whether uploading is allowed is
 * asked of Login_DataDriver, both for the button's look and again at the click.
 */
#include "usercenter/materials/UserCenterMatCollections.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsStyleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "usercenter/materials/UserCenterMatCollectionsListView.h"
#include "usercenter/materials/UserCenterMatGroups.h"
#include "usercenter/materials/UserCenterPageMat.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

UserCenterMatCollections::UserCenterMatCollections(UserCenterPageMat *page) : QWidget(page), m_page(page)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFocusPolicy(Qt::StrongFocus);
    m_main = new QGridLayout(this);
    m_topBar = new QGridLayout();
    m_filters = new QGridLayout();
    for (QGridLayout *grid : {m_main, m_topBar, m_filters})
        ThisWidgetCommon::ZeroGridLayout(grid);

    // The look for allowed uploads is just a starting value; Refresh replaces it with the one that
    // fits the account.
    m_upload = new MainPageVRSceneLiButtonHottest(UserCenterMatGroups::UploadStyles(true), this);
    m_upload->setFixedSize(95, 32);
    m_upload->setText(QStringLiteral("上传素材"));
    m_searcher = new MainPageVRSceneLib_Searcher(this);
    m_style = new TagsStyleFilter(200, this);
    m_style->SetTitle(QStringLiteral("风格:"), 0);
    m_style->setFixedHeight(70);
    m_list = new UserCenterMatCollectionsListView(this);
    m_breadcrumb = new Clickable_QLabel(this);
    m_breadcrumb->setText(QStringLiteral("我的素材库"));
    m_breadcrumb->setStyleSheet("color:rgb(20,172,213);font:14px");
    m_breadcrumb->setFixedSize(74, 20);
    m_breadcrumb->setCursor(Qt::PointingHandCursor);
    m_groupName = new QLabel(this);
    m_groupName->setTextFormat(Qt::PlainText);  // a group name typed by the user
    m_groupName->setStyleSheet("color:rgb(137,150,163);font:14px");
    m_groupName->setFixedSize(380, 20);
    m_groupName->setText(QStringLiteral("》分组名"));

    const int rows[7] = {25, 40, 20, 140, 15, 0, 25};
    for (int row = 0; row < 7; ++row) {
        m_main->setRowMinimumHeight(row, rows[row]);
        // Only the list's row stretches, so extra height goes to the cards while the bars keep
        // theirs.
        m_main->setRowStretch(row, row == 5 ? 1 : 0);
    }
    m_main->setColumnMinimumWidth(0, 40);
    m_main->setColumnStretch(1, 1);
    m_main->setColumnMinimumWidth(2, 48);
    m_main->addLayout(m_topBar, 1, 1);
    m_topBar->addWidget(m_upload, 0, 0);
    m_topBar->addWidget(m_searcher, 0, 4);
    m_topBar->setColumnMinimumWidth(1, 20);
    m_topBar->setColumnStretch(3, 1);
    m_main->addLayout(m_filters, 3, 1);
    for (int row = 0; row < 3; ++row)
        m_filters->setRowMinimumHeight(row, 35);
    // The pills sit in the middle row with an empty row on either side: 35 + 70 + 35 makes the 140
    // reserved for the filters in the main grid.
    m_filters->addWidget(m_style, 1, 0);
    // Spans two columns, so the list also covers the 48 pixels that stay free to the right of the
    // top bar and the filters.
    m_main->addWidget(m_list, 5, 1, 1, 2);
    m_breadcrumb->move(40, 80);
    // Right after the link (40..113): at 113 the two shared a column.
    m_groupName->move(m_breadcrumb->x() + m_breadcrumb->width(), 80);
    // The link and the name are placed by hand, outside the grids, and reach down into the filter
    // area. Raising them keeps them above the widgets there and the link clickable.
    m_breadcrumb->raise();
    m_groupName->raise();

    connect(m_upload, &MyButtonAlphaBack::clicked, this, &UserCenterMatCollections::Slot_mbtn_upload_mat_clicked);
    connect(m_style, &TagsStyleFilter::signals_clicked_tag_changed, this,
            &UserCenterMatCollections::Slot_SceneStyleFilterChanged);
    connect(m_searcher, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this,
            &UserCenterMatCollections::Slot_Searcher_Clicked);
    connect(m_searcher, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
            &UserCenterMatCollections::Slot_SearcherKeyChanged);
    connect(m_breadcrumb, &Clickable_QLabel::clicked, page, &UserCenterPageMat::Slot_LoadIndexPage);
    // The data driver is a singleton shared with other code. Passing this as receiver makes Qt
    // drop the connection when the widget is destroyed.
    connect(MMSCMibSingleton<Voq_VR_DataDriver>::instance(), &Voq_VR_DataDriver::signal_user_mat_changed, this,
            &UserCenterMatCollections::Slot_NeedSwitchUI);
}

void UserCenterMatCollections::Refresh(bool reset)
{
    UpdateUploadButtonLook();
    m_style->LoadOnce();
    // The style is cleared before ApplyStyleParam reads it back, otherwise the old id would be
    // written again. The filter slots pass false, since a reset would wipe the very choice that
    // called them.
    if (reset) {
        m_style->ClearChoose();
        ApplyStyleParam();
        m_searcher->ClearSearchKey();
    }
    m_list->ReloadFromFirstPage();
}

void UserCenterMatCollections::UpdateUploadButtonLook()
{
    // Asked anew each time, because the permission can change while the page exists.
    m_upload->setStyleMap(
        UserCenterMatGroups::UploadStyles(MMSCMibSingleton<Login_DataDriver>::instance()->CanUploadMat()));
}

void UserCenterMatCollections::ApplyStyleParam()
{
    // Ids from 1 up are real choices: 12 is stored as "12", while 0 or a negative id stores an
    // empty text and so removes the earlier style.
    const int id = m_style->GetChoosedId();
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->SetUserMaterialParam("style",
                                                                           id > 0 ? QString::number(id) : QString());
}

void UserCenterMatCollections::Slot_ReloadUI(QString, QString groupJson)
{
    // Stored before parsing, so the upload form is given the text exactly as received. If it is
    // not a JSON object, the label keeps its previous name.
    m_groupJson = groupJson;
    Json::Value group;
    if (!ThisJsonCommon::Parse(groupJson, &group) || !group.isObject())
        return;
    m_groupName->setText(QStringLiteral("》")
                         + ThisStringCommon::ElideChars(ThisJsonCommon::GetString(group, "name"), 0, 25));
}

void UserCenterMatCollections::Slot_SceneStyleFilterChanged(int)
{
    ApplyStyleParam();
    Refresh(false);
}

void UserCenterMatCollections::Slot_SceneSpaceFilterChanged(int)
{
    ApplyStyleParam();
    Refresh(false);
}

void UserCenterMatCollections::Slot_SceneAttrFilterChanged(int)
{
    ApplyStyleParam();
    Refresh(false);
}

void UserCenterMatCollections::Slot_Searcher_Clicked()
{
    // The key itself is already in the driver, put there by Slot_SearcherKeyChanged, so a reload
    // is enough.
    Refresh(false);
}

void UserCenterMatCollections::Slot_SearcherKeyChanged(QString text)
{
    // Runs as the text changes and only records it. Loading waits for the search button or another
    // refresh, which spares a request for each keystroke.
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->SetUserMaterialParam("keywords", text);
}

void UserCenterMatCollections::Slot_mbtn_upload_mat_clicked()
{
    Login_DataDriver *login = MMSCMibSingleton<Login_DataDriver>::instance();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    // Checked here as well as in the button's look, because the look does not disable the button
    // and may be older than the permission.
    if (login->CanUploadMat()) {
        hub->Slot_ShowFormOnStageLevelByKeyName("FormUserUploadMat", "/groupInfo/" + m_groupJson);
        return;
    }
    bool numeric = false;
    // An empty or non-numeric "bid" leaves numeric false and leads to the plain "matLimite"
    // notice; a number above 0, such as 7, selects "matLimite_VIP".
    const int bid = login->GetUserInfoValue("bid").toInt(&numeric, 10);
    hub->Slot_show_msg_notice_pic_for_mat(numeric && bid > 0 ? "matLimite_VIP" : "matLimite");
}

void UserCenterMatCollections::Slot_NeedSwitchUI(int groupId)
{
    // Ids of 0 or below are ignored. For a real group only the button's look is renewed here; the
    // list is not reloaded.
    if (groupId > 0)
        UpdateUploadButtonLook();
}
