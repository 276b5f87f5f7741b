/*
 * Shows the user's material groups page by page below an upload button and acts on what is clicked
 * there. Refresh sets the button's look and reloads the grid from page 1; Slot_ReloadUI calls it
 * when the hub signals this class's key. A clicked card has its id stored in Cache_DataDriver,
 * after which the page is asked to open the group, or the create form is opened for id 0. The
 * upload and create forms are requested through Signal_ShowFormUserUploadMat, which is connected
 * straight to a signal of the hub.
 */
#include "usercenter/materials/UserCenterMatGroups.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/materials/UserCenterMatGroups_ViewTable.h"
#include "usercenter/materials/UserCenterPageMat.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QGridLayout>

UserCenterMatGroups::UserCenterMatGroups(UserCenterPageMat *page) : PagedListFrame(page, BarInGrid), m_page(page)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);

    // Starts with the allowed look; UpdateUploadButtonLook puts in the one that fits the account.
    m_upload = new MainPageVRSceneLiButtonHottest(UploadStyles(true), this);
    m_upload->setFixedSize(95, 32);
    m_upload->setText(QStringLiteral("上传素材"));
    m_create = new MyButtonAlphaBack(this, 1, false, false);
    m_create->setFixedSize(100, 40);
    m_create->setText(QStringLiteral("创建分组"));
    m_create->setStyles(".MyButtonAlphaBack{background: transparent;border:1px solid rgb(136,136,136);border-radius: 4px;}",
                        ".MyButtonAlphaBack{background: transparent;border:1px solid rgb(136,136,136);border-radius: 4px;}");
    m_create->setTextStyle("color: rgb(136,136,136);font:14px;");
    m_create->hide();
    m_view = new UserCenterMatGroups_ViewTable(this);
    m_noResult = AddNoResult(true);
    AddPageBar(true);

    m_grid->setRowMinimumHeight(0, 120);
    m_grid->setRowMinimumHeight(4, 25);
    m_grid->setColumnMinimumWidth(0, 38);
    m_grid->setColumnMinimumWidth(2, 18);
    PlaceListAboveBar(m_grid, m_view);
    m_upload->move(40, 25);
    m_create->move(150, 25);
    // Both buttons are placed by hand over the grid's 120-pixel top row, upload covering y 25 to
    // 57. They were created before the view, and Qt stacks later siblings higher, so they are
    // raised to stay above it.
    m_upload->raise();
    m_create->raise();

    ConnectPaging(m_view);
    connect(this, &UserCenterMatGroups::signal_LoadListPage, page, &UserCenterPageMat::Slot_LoadListPage);
    connect(m_upload, &MyButtonAlphaBack::clicked, this, &UserCenterMatGroups::Slot_mbtn_upload_mat_clicked);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, this, &UserCenterMatGroups::Slot_ReloadUI);
    connect(this, &UserCenterMatGroups::Signal_ShowFormUserUploadMat, hub,
            &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName);
}

// Gives the button's background and text style for pointer in and pointer out. When uploading is
// not allowed, both states get the same grey sheet and text colour, so hovering changes nothing.
// The leading dot in the sheets selects by exact class name, so they must follow a rename of the
// button class.
StringMap UserCenterMatGroups::UploadStyles(bool allowed)
{
    StringMap styles;
    if (allowed) {
        styles["enter_style"] = ".MainPageVRSceneLiButtonHottest{background: rgb(20,172,213);border:1px solid "
                                "rgb(20,172,213);border-radius: 4px;}";
        styles["leave_style"] = ".MainPageVRSceneLiButtonHottest{background: rgb(255,255,255);border:1px solid "
                                "rgb(137,151,164);border-radius: 4px;}";
        styles["enter_txt_style"] = "color: rgb(253,253,253);font:14px;";
    } else {
        const char grey[] = ".MainPageVRSceneLiButtonHottest{background: rgb(229,229,229);border:1px solid "
                            "rgb(238,238,238);border-radius: 4px;}";
        styles["enter_style"] = grey;
        styles["leave_style"] = grey;
        styles["enter_txt_style"] = "color: rgb(137,151,164);font:14px;";
    }
    styles["leave_txt_style"] = "color: rgb(137,151,164);font:14px;";
    return styles;
}

void UserCenterMatGroups::Refresh()
{
    UpdateUploadButtonLook();
    m_view->ReloadFromFirstPage();
}

void UserCenterMatGroups::UpdateUploadButtonLook()
{
    m_upload->setStyleMap(UploadStyles(MMSCMibSingleton<Login_DataDriver>::instance()->CanUploadMat()));
}

void UserCenterMatGroups::Slot_ReloadUI(QString key, QString)
{
    if (key == m_className)
        Refresh();
}

void UserCenterMatGroups::slot_my_item_clicked(int groupId, QString groupJson)
{
    // The id must be stored before the signal goes out: the material list takes its group from
    // Cache_DataDriver when it loads, and would otherwise fetch the group opened before.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(groupId);
    if (groupId != 0)
        emit signal_LoadListPage(groupJson);
    else
        Slot_mbtn_create_group_clicked();
}

void UserCenterMatGroups::slot_album_delete(int groupId)
{
    MyMsgBox box(400, 240, this);
    box.setText(QStringLiteral("删除分组"), QStringLiteral("删除分组将同时删除分组下素材!是否删除?"));
    // A result other than 1 cancels. The id is tested after the box closes, so id 0, the create
    // card's, would still bring up the question but send no request.
    if (box.exec() != 1 || groupId == 0)
        return;
    UiDriverManager::ApiStartLoading();
    const bool ok = MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiDeleteGroup(groupId);
    // Reached on success and failure alike; an early return between the two loading calls would
    // skip it.
    UiDriverManager::ApiCloseLoading();
    MMSCMibSingleton<UiDriverManager>::instance()->ShowAppTrayMessage(
        ok ? QStringLiteral("分组删除成功") : QStringLiteral("分组删除失败"), true);
}

void UserCenterMatGroups::Slot_mbtn_upload_mat_clicked()
{
    Login_DataDriver *login = MMSCMibSingleton<Login_DataDriver>::instance();
    // Asked again at the click, since the button's look may date from an earlier refresh.
    if (login->CanUploadMat()) {
        emit Signal_ShowFormUserUploadMat("FormUserUploadMat", "");
        return;
    }
    bool numeric = false;
    const int bid = login->GetUserInfoValue("bid").toInt(&numeric, 10);
    // A bid of "17" picks "matLimite_VIP"; "0", a negative number, an empty value or "abc" picks
    // "matLimite".
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_show_msg_notice_pic_for_mat(
        numeric && bid > 0 ? "matLimite_VIP" : "matLimite");
}

void UserCenterMatGroups::Slot_mbtn_create_group_clicked()
{
    // Empty arguments go with a new group; the cards open the same form with "modify/" plus a
    // group id, or "EditMat/" plus group and material ids.
    emit Signal_ShowFormUserUploadMat("FormUserCreateGroup", "");
}
