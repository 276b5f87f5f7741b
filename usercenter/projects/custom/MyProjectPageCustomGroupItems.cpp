#include "usercenter/projects/custom/MyProjectPageCustomGroupItems.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_Frame.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_OptBar.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kGroup[] = "ApiGetMySceneList";

Voq_VR_DataDriver *Driver()
{
    return MMSCMibSingleton<Voq_VR_DataDriver>::instance();
}

} // namespace

MyProjectPageCustomGroupItems::MyProjectPageCustomGroupItems(QWidget *parent)
    : QWidget(parent), owner(parent), key_name("MyProjectPageCustomGroupItems")
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFocusPolicy(Qt::StrongFocus);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    const int heights[] = {25, 40, 5, 30, 58};
    for (int row = 0; row < 5; ++row)
        layout->setRowMinimumHeight(row, heights[row]);
    layout->setRowStretch(5, 1);
    layout->setRowMinimumHeight(7, 25);
    layout->setColumnMinimumWidth(0, 40);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(2, 48);

    layout_top = new QGridLayout();
    layout_top->setColumnMinimumWidth(1, 20);
    layout_top->setColumnStretch(3, 1);
    searcher = new MainPageVRSceneLib_Searcher(this);
    layout_top->addWidget(searcher, 0, 4);
    searcher->hide();
    layout->addLayout(layout_top, 1, 1);

    filter_sale = new TagsSimpleFilter(193, this);
    filter_sale->SetTitle(QString::fromUtf8("    上架情况:"), 90);
    filter_sale->setFixedHeight(35);
    filter_sale->SetCanCancelChoose(false);
    opt_bar = new MyProjectPageCustomGroupItems_OptBar(this);
    frame = new MyProjectPageCustomGroupItems_Frame(this);

    auto *border = new QLabel(this);
    border->setStyleSheet("border:1px solid rgb(187,187,187);");
    layout->addWidget(border, 2, 1, 2, 1);
    layout->addWidget(filter_sale, 3, 1);
    layout->addWidget(opt_bar, 4, 1);
    layout->addWidget(frame, 5, 1, 1, 2);
    border->lower();

    label_home = new Clickable_QLabel(this);
    label_home->setText(QString::fromUtf8("自制方案"));
    label_home->setStyleSheet("color:rgb(72,72,72);font:14px");
    label_home->setFixedSize(74, 20);
    label_home->setCursor(Qt::PointingHandCursor);
    label_home->move(40, 35);
    label_home->raise();
    label_project = new QLabel(QString::fromUtf8("> 某某场景"), this);
    label_project->setStyleSheet("color:rgb(135,135,135);font:14px");
    label_project->setFixedSize(380, 20);
    label_project->move(113, 35);

    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &MyProjectPageCustomGroupItems::Slot_ReloadUI_2);
    connect(filter_sale, &TagsSimpleFilter::signals_clicked_tag_changed, this,
            &MyProjectPageCustomGroupItems::Slot_SceneSaleTypeFilterChanged);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this,
            &MyProjectPageCustomGroupItems::Slot_Searcher_Clicked);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
            &MyProjectPageCustomGroupItems::Slot_SearcherKeyChanged);
    // The group level of the owner, when it has one.
    if (owner && owner->metaObject()->indexOfSlot("Slot_LoadIndexPage()") >= 0)
        connect(label_home, SIGNAL(clicked()), owner, SLOT(Slot_LoadIndexPage()));
    connect(frame, &MyProjectPageCustomGroupItems_Frame::signal_item_choosed, this,
            &MyProjectPageCustomGroupItems::slot_item_choosed);
    // Another page shows other cards: nothing on it is chosen yet.
    connect(frame, &MyProjectPageCustomGroupItems_Frame::signal_page_changed, opt_bar,
            &MyProjectPageCustomGroupItems_OptBar::ResetButtons);
    connect(opt_bar, &MyProjectPageCustomGroupItems_OptBar::signal_btn_choose_all_clicked, this,
            &MyProjectPageCustomGroupItems::slot_all_choosed);
    connect(opt_bar, &MyProjectPageCustomGroupItems_OptBar::signal_need_refresh, this,
            &MyProjectPageCustomGroupItems::Slot_SceneSaleTypeFilterChanged);
}

void MyProjectPageCustomGroupItems::Refresh(bool clear_search)
{
    filter_sale->LoadOnce();
    opt_bar->ResetButtons();
    if (clear_search)
        ClearSearch();
    frame->Reload();
}

void MyProjectPageCustomGroupItems::ClearSearch()
{
    searcher->ClearSearchKey();
}

void MyProjectPageCustomGroupItems::Slot_ReloadUI(QString, QString str_json)
{
    bool number = false;
    const uint id = str_json.toUInt(&number);
    project_id = number ? int(id) : 0;
    Driver()->SetText(kGroup, "current_pro_id", QString::number(project_id));
    if (project_id == 0)
        return;
    Json::Value project;
    if (!Driver()->GetCustomProjectJson(project_id, project))
        return;
    QString name = ThisJsonCommon::GetString(project, "proName").simplified();
    if (name.isEmpty())
        name = "---";
    label_project->setText("> " + ThisStringCommon::ElideChars(name, 25, 25));
    frame->SetProjectId(ThisJsonCommon::GetInt(project, "id"));
    Driver()->ApiGetMaterialsByIds(ThisJsonCommon::GetString(project, "mat"));
}

void MyProjectPageCustomGroupItems::Slot_ReloadUI_2(QString key, QString text)
{
    if (key != key_name)
        return;
    filter_sale->slot_my_item_clicked(text.toInt());
    opt_bar->ResetButtons();
}

void MyProjectPageCustomGroupItems::Slot_SceneSaleTypeFilterChanged(int id)
{
    opt_bar->ResetButtons();
    Driver()->SetText(kGroup, "on_sale_status", QString::number(id));
    frame->Reload();
}

void MyProjectPageCustomGroupItems::Slot_SceneStyleFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPageCustomGroupItems::Slot_SceneSpaceFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPageCustomGroupItems::Slot_SceneAttrFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPageCustomGroupItems::Slot_Searcher_Clicked()
{
    Refresh(false);
}

void MyProjectPageCustomGroupItems::Slot_SearcherKeyChanged(QString text)
{
    Driver()->SetUserMaterialParam("keywords", text);
}

void MyProjectPageCustomGroupItems::slot_my_item_clicked(int, QString)
{
}

void MyProjectPageCustomGroupItems::slot_item_choosed(int id)
{
    opt_bar->SetupForChoice(filter_sale->GetChoosedId(), project_id, id);
    Driver()->SetText(kGroup, "current_ids", QString::number(id));
}

void MyProjectPageCustomGroupItems::slot_all_choosed(bool all)
{
    frame->slot_choose_item_all(all);
    const int state = filter_sale->GetChoosedId();
    if (!all || frame->ItemCount() == 0) {
        opt_bar->SetupForChoice(state, project_id, 0);
        return;
    }
    opt_bar->SetupForChoice(state, project_id, -1);
    Driver()->SetText(kGroup, "current_ids", frame->ChosenIds().join(','));
}
