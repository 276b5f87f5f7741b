#include "usercenter/projects/cards/MyProjectListView_RowItem.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

#include <json/value.h>

namespace {

const char kPlayerPart[] = "/Nimbrel/";

} // namespace

MyProjectListView_RowItem::MyProjectListView_RowItem(QWidget *table)
    : Father_Table_Flow_FastReload_Row(table), table(table)
{
    setupUi();
}

MyProjectListView_RowItem::~MyProjectListView_RowItem() = default;

void MyProjectListView_RowItem::setupUi()
{
    setFixedSize(Width, Height);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    btn_operation_delete = new My_button(2, this);
    btn_operation_delete->setImage(":images/voqvr/item/btn_delete.png");
    btn_operation_delete->setToolTip(QStringLiteral("删除"));
    btn_operation_delete->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    btn_operation_delete->setGeometry(163 - 2 * btn_operation_delete->width(), 5, btn_operation_delete->width(),
                                      btn_operation_delete->height());
    btn_operation_delete->raise();
    btn_operation_delete->hide();

    btn_operation = new My_button(2, this);
    btn_operation->setImage(":images/voqvr/item/btn_open.png");
    btn_operation->setToolTip(QStringLiteral("打开场景"));
    btn_operation->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    btn_operation->setGeometry(168 - btn_operation->width(), 5, btn_operation->width(), btn_operation->height());
    btn_operation->raise();
    btn_operation->hide();

    label_pic = new Clickable_QLabel(this);
    label_pic->setFixedSize(PictureWidth, PictureHeight);

    label_name = new QLabel(this);
    label_name->setTextFormat(Qt::PlainText);  // a plan name from the server or the player
    label_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_name->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    label_name->setAlignment(Qt::AlignCenter);
    label_name->setStyleSheet(".QLabel{color:rgb(137,150,163);font:14px;}");

    label_badge = new QLabel(this);
    label_badge->setAlignment(Qt::AlignCenter);
    label_badge->setStyleSheet("background:rgb(137,150,163);border:rgb(20,172,213) solid 0px;border-radius:3px;"
                               "color:rgb(253,253,253);font:12px;");
    label_badge->setText(QStringLiteral("   "));
    label_badge->setFixedSize(39, 20);
    label_badge->setGeometry(3, 3, 39, 20);
    label_badge->hide();

    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->addWidget(label_pic, 0, 0);
    layout->addWidget(label_name, 2, 0, Qt::AlignLeft);
    layout->setRowStretch(0, 1);
    for (int row = 1; row <= 3; ++row)
        layout->setRowStretch(row, 0);
    layout->setRowMinimumHeight(1, 10);
    layout->setRowMinimumHeight(2, 20);
    layout->setRowMinimumHeight(3, 10);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 0);
    layout->setColumnMinimumWidth(1, 28);

    // The buttons lie over the picture, above the grid's widgets.
    btn_operation_delete->raise();
    btn_operation->raise();

    connect(label_pic, &Clickable_QLabel::clicked, this, &MyProjectListView_RowItem::slot_this_clicked);
    connect(btn_operation, &My_button::clicked, this, &MyProjectListView_RowItem::slot_btn_operation_clicked);
    connect(btn_operation_delete, &My_button::clicked, this,
            &MyProjectListView_RowItem::slot_btn_operation_delete_clicked);
}

void MyProjectListView_RowItem::LoadHeadPicture(QString, QString)
{
}

void MyProjectListView_RowItem::OnHeadPictureLoaded(QString)
{
}

QString MyProjectListView_RowItem::PlanPicturePath(const QString &img)
{
    if (!img.startsWith(QLatin1Char('.')))
        return img;
    const QString engine = MMSCMibSingleton<UiDriverManager>::instance()->GetUE4EngineDirPath();
    const int at = img.indexOf(QLatin1String(kPlayerPart));
    return engine + (at < 0 ? img : img.mid(at));
}

void MyProjectListView_RowItem::ShowPicture(const QString &path)
{
    // A plan's picture (in the player's folder, or the picture cache) is read
    // and decoded off the GUI thread; the default one at once.
    LabelPictureLoader::Show(label_pic, label_pic->width(), label_pic->height(),
                             path.isEmpty() ? QString(kDefaultAlbumPicture) : path,
                             LabelPictureLoader::Fitted(false, false, false));
}

void MyProjectListView_RowItem::SetItemData(int, ListItemDataModel item)
{
    item_id = item.Get_Id();
    item_name = item.Get_Name();
    label_name->setText(ThisStringCommon::ElideChars(item.Get_Name(), 11, 11));
    label_name->setToolTip(ThisWidgetCommon::PlainToolTip(item.Get_Name()));
    item_json = QString::fromStdString(item.GetJson());
    Json::Value root;
    if (!ThisJsonCommon::Parse(item.GetJson(), &root) || !root.isObject())
        return;
    create_time = ThisJsonCommon::GetString(root, "createTime");
    plan_name = ThisJsonCommon::GetString(root, "planName");
    const QString picture = PlanPicturePath(ThisJsonCommon::GetString(root, "img"));
    const Json::Value &attribute = ThisJsonCommon::Member(root, "attribute");
    attribute_json = QString::fromStdString(ThisJsonCommon::Styled(attribute));
    ue4_uri = ThisJsonCommon::GetString(ThisJsonCommon::Member(attribute, "sceneInfo"), "ue4Uri");
    ShowPicture(picture);
    status = item.GetStatus();
}

bool MyProjectListView_RowItem::CheckSceneStatus()
{
    if (status == 0)
        return true;
    QString message;
    bool offersDownload = false;
    switch (status) {
    case 1:
        message = QStringLiteral("该场景文件已过期,确定需要重新下载吗?");
        offersDownload = true;
        break;
    case 2:
    case 3:
        message = QStringLiteral("该场景文件已下架,只能删除或等待官方重新上架。");
        break;
    case 4:
        message = QStringLiteral("该场景文件已被删,确定需要重新下载吗?");
        offersDownload = true;
        break;
    default:
        break;
    }
    MyMsgBox box(400, 240);
    box.setText(QStringLiteral("不能打开场景"), message);
    if (box.exec() == 1 && offersDownload) {
        UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
        // The record's name: the tool tip is markup.
        hub->Slot_DownloadScene(item_id, ue4_uri, item_name, -1, -1);
        MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveLoadedScene(item_id);
        hub->Slot_GenericReloadUIByKeyName(QStringLiteral("MyProjectListView"), QString());
    }
    return false;
}

void MyProjectListView_RowItem::slot_this_clicked()
{
}

void MyProjectListView_RowItem::slot_btn_operation_remark_clicked()
{
}

void MyProjectListView_RowItem::slot_btn_operation_clicked()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    if (status == 0) {
        hub->Slot_OpenProjectScene(item_id, ue4_uri, attribute_json, item_json);
        return;
    }
    Json::Value attribute;
    if (!ThisJsonCommon::Parse(attribute_json.toStdString(), &attribute))
        return;
    const int source = ThisJsonCommon::GetInt(ThisJsonCommon::Member(attribute, "sceneInfo"), "source");
    if (source > 1)
        hub->Slot_OpenProjectScene(item_id, ue4_uri, attribute_json, item_json);
    else
        MMSCMibSingleton<UE4_Caller>::instance()->OpenMyProjectScene(item_id, item_json);
}

void MyProjectListView_RowItem::slot_btn_operation_delete_clicked()
{
    MyMsgBox box(400, 240);
    box.setText(QStringLiteral("删除方案"), QStringLiteral("确定要将方案从我的方案库删除吗?"));
    if (box.exec() != 1)
        return;
    MMSCMibSingleton<UiDriverManager>::instance()->DeleteProjectScene(create_time, ue4_uri, attribute_json, plan_name);
}

void MyProjectListView_RowItem::Slot_head_pic_loaded(QString path)
{
    OnHeadPictureLoaded(path);
}

void MyProjectListView_RowItem::enterEvent(QEvent *)
{
    btn_operation_delete->show();
    btn_operation->show();
}

void MyProjectListView_RowItem::leaveEvent(QEvent *)
{
    btn_operation_delete->hide();
    btn_operation->hide();
}
