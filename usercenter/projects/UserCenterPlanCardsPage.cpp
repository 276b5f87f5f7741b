#include "usercenter/projects/UserCenterPlanCardsPage.h"

#include "app/FileLogger.h"
#include "app/SessionCopy.h"
#include "app/helpers/ThisSystemCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/cards/MyProjectListView.h"
#include "usercenter/projects/cards/MyProjectListView_ViewTable.h"
#include "usercenter/projects/cards/PageCustomGroupItemsListView_RowItem.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/lists/FlowLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QThread>

using namespace ThisJsonCommon;

namespace {

// Every plan of the project, its materials described (worker thread).
QMap<int, ListItemDataModel> ReadProject(int projectId, QString *projectName)
{
    Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    QMap<int, ListItemDataModel> projects;
    int pages = 0;
    driver->ApiGetMyCustomProjectList(projects, &pages, 1, 100);
    Json::Value project;
    if (!driver->GetCustomProjectJson(projectId, project))
        return {};
    *projectName = GetString(project, "proName");
    QMap<int, ListItemDataModel> all;
    int count = 1;
    for (int page = 1; page <= count; ++page) {
        QMap<int, ListItemDataModel> rows;
        driver->GetCustomProjectPlanRows(projectId, rows, &count, page);
        for (const ListItemDataModel &row : qAsConst(rows)) {
            // The tool's server lists a plan's project by the project's own id.
            ListItemDataModel plan = row;
            Json::Value value = plan.GetValue();
            if (!value.isMember("proId"))
                value["proId"] = projectId;
            plan.SetValue(value);
            all.insert(all.size() + 1, plan);
        }
    }
    QStringList materials;
    for (const ListItemDataModel &plan : qAsConst(all)) {
        const QString ids = GetString(plan.GetValue(), "materials");
        if (!ids.isEmpty())
            materials << ids;
    }
    if (!materials.isEmpty())
        driver->ApiGetMaterialsByIds(materials.join(QLatin1Char(',')));
    return all;
}

} // namespace

UserCenterPlanCardsPage::UserCenterPlanCardsPage(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 10, 20, 10);
    grid->setSpacing(8);

    title = new QLabel(QStringLiteral("自制方案"), this);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet("color:rgb(118,118,118);font:16px;");
    grid->addWidget(title, 0, 0);

    mbtn_publish = new MyButtonAlphaBack(this, 1, false);
    mbtn_publish->setStyles(".MyButtonAlphaBack{background: rgb(20,150,185);border-radius: 2px;}",
                            ".MyButtonAlphaBack{background: rgb(20,172,213);border-radius: 2px;}");
    mbtn_publish->setTextStyle("color: rgb(255,255,255);font:14px;");
    mbtn_publish->setFixedSize(130, 30);
    mbtn_publish->setText(QStringLiteral("上架到VR场景库"));
    grid->addWidget(mbtn_publish, 0, 1, Qt::AlignRight);

    card_area = new QWidget(this);
    card_layout = new FlowLayout(card_area, 0, 10, 10);
    card_area->setMinimumHeight(190);
    grid->addWidget(card_area, 1, 0, 1, 2);
    no_plans = new QLabel(QStringLiteral("没有方案"), card_area);
    no_plans->setStyleSheet("color:rgb(188,200,223);font:14px;");
    card_layout->addWidget(no_plans);

    auto *local = new QLabel(QStringLiteral("本地方案"), this);
    local->setStyleSheet("color:rgb(118,118,118);font:16px;");
    grid->addWidget(local, 2, 0);
    standard_plans = new MyProjectListView(this);
    grid->addWidget(standard_plans, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 1);

    connect(mbtn_publish, &MyButtonAlphaBack::clicked, this, &UserCenterPlanCardsPage::slot_publish_clicked);
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &UserCenterPlanCardsPage::Slot_ReloadUI);
}

void UserCenterPlanCardsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The saved plans are read the first time the page shows, not at start-up.
    if (standard_loaded)
        return;
    standard_loaded = true;
    standard_plans->Table()->ReloadFromFirstPage();
}

UserCenterPlanCardsPage::~UserCenterPlanCardsPage() = default;

void UserCenterPlanCardsPage::Slot_ReloadUI(QString key_name, QString str_json)
{
    if (key_name == QLatin1String("UserCenterPageMyProject/CustomGroups")) {
        LoadProject(str_json.toInt());
        return;
    }
    if (key_name == QLatin1String("MyProjectPageCustomGroupItems")) {
        LoadProject(project_id);
        return;
    }
    if (key_name == QLatin1String("MyProjectPageStandard") && standard_loaded)
        standard_plans->Table()->ReloadFromFirstPage();
}

void UserCenterPlanCardsPage::LoadProject(int projectId)
{
    project_id = projectId;
    const int mine = ++generation;
    if (projectId <= 0) {
        BuildCards(mine, projectId, QString(), {});
        return;
    }
    QPointer<UserCenterPlanCardsPage> self(this);
    // The worker asks for the user's projects as the session is now.
    QThread *worker = QThread::create([self, mine, projectId, session = SessionCopy::Take()] {
        const SessionCopy::Scope sessionScope(session);
        QString name;
        QMap<int, ListItemDataModel> rows;
        ThisSystemCommon::RunCaught("UserCenterPlanCardsPage::LoadProject", [&] { rows = ReadProject(projectId, &name); });
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, mine, projectId, name, rows] {
                if (self)
                    self->BuildCards(mine, projectId, name, rows);
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void UserCenterPlanCardsPage::ClearCards()
{
    for (PageCustomGroupItemsListView_RowItem *card : qAsConst(cards)) {
        card_layout->removeWidget(card);
        // At once: a finished material file must not reach the old card and
        // the new card of the same plan both.
        delete card;
    }
    cards.clear();
    chosen_id = 0;
}

void UserCenterPlanCardsPage::BuildCards(int mine, int projectId, QString projectName,
                                         QMap<int, ListItemDataModel> rows)
{
    // Only the newest request's plans are shown.
    if (mine != generation)
        return;
    ClearCards();
    title->setText(projectName.isEmpty() ? QStringLiteral("自制方案")
                                         : QStringLiteral("自制方案 - %1").arg(projectName));
    no_plans->setVisible(rows.isEmpty());
    int position = 0;
    for (const ListItemDataModel &row : qAsConst(rows)) {
        auto *card = new PageCustomGroupItemsListView_RowItem(card_area);
        card_layout->addWidget(card);
        card->SetItemData(++position, row);
        card->show();
        cards.append(card);
        connect(card, &PageCustomGroupItemsListView_RowItem::signal_item_choose_new, this,
                &UserCenterPlanCardsPage::slot_item_choose_new);
    }
    // A material that arrives may be one of the other plans' too: every card counts again.
    for (PageCustomGroupItemsListView_RowItem *from : qAsConst(cards)) {
        for (PageCustomGroupItemsListView_RowItem *to : qAsConst(cards))
            connect(from, &PageCustomGroupItemsListView_RowItem::signal_OneMatLoaded, to,
                    &PageCustomGroupItemsListView_RowItem::slot_OtherPlanOneMatLoad, Qt::DirectConnection);
    }
    LogInfo(QStringLiteral("UserCenterPlanCardsPage: project %1 shows %2 plans").arg(projectId).arg(cards.size()));
    emit signal_cards_built(cards.size());
}

void UserCenterPlanCardsPage::slot_item_choose_new(int id)
{
    chosen_id = id;
    for (PageCustomGroupItemsListView_RowItem *card : qAsConst(cards))
        card->SetChosenExcept(false, id);
}

QString UserCenterPlanCardsPage::PublishArgument() const
{
    for (PageCustomGroupItemsListView_RowItem *card : cards) {
        if (card->IsChosen())
            return QStringLiteral("%1|%2").arg(GetInt(card->PlanValue(), "proId")).arg(card->ItemId());
    }
    const QMap<int, ListItemDataModel> saved = standard_plans->Table()->PageItems();
    if (saved.isEmpty())
        return QString();
    return QStringLiteral("0|%1").arg(saved.first().Get_Id());
}

void UserCenterPlanCardsPage::slot_publish_clicked()
{
    const QString argument = PublishArgument();
    if (argument.isEmpty()) {
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_show_msg_notice(QStringLiteral("请先选择方案"), false);
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(
        QStringLiteral("FormUserUploadProjectScene"), argument);
}
