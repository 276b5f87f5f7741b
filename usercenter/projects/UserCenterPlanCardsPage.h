#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "data/records/ListItemDataModel.h"

#include <QMap>

class FlowLayout;
class MyButtonAlphaBack;
class MyProjectListView;
class PageCustomGroupItemsListView_RowItem;
class QLabel;

// Entry 2 of the user centre until the project page comes: the plans of the
// sibling-tool project named by the reload key
// "UserCenterPageMyProject/CustomGroups" (text: the project id) as custom
// plan cards, the plans the scene player saved as the project list below,
// and "上架到VR场景库", which opens the publishing form for the ticked
// custom plan, else for the first saved plan. The project and the materials
// of its plans are read off the GUI thread; the newest request wins.
class UserCenterPlanCardsPage : public QWidget
{
    Q_OBJECT

public:
    explicit UserCenterPlanCardsPage(QWidget *parent);
    ~UserCenterPlanCardsPage() override;

    int ProjectId() const { return project_id; }
    QList<PageCustomGroupItemsListView_RowItem *> Cards() const { return cards; }
    MyProjectListView *StandardPlans() const { return standard_plans; }
    MyButtonAlphaBack *PublishButton() const { return mbtn_publish; }
    // The argument the publish button gives the form; empty when there is nothing to publish.
    QString PublishArgument() const;

public slots:
    void Slot_ReloadUI(QString key_name, QString str_json);
    // Loads the project's plans (off the GUI thread), then builds their cards.
    void LoadProject(int projectId);
    void slot_item_choose_new(int id);
    void slot_publish_clicked();

signals:
    // The cards of a load were built (for scripts and tests).
    void signal_cards_built(int count);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildCards(int generation, int projectId, QString projectName, QMap<int, ListItemDataModel> rows);
    void ClearCards();

    QLabel *title = nullptr;
    QWidget *card_area = nullptr;
    FlowLayout *card_layout = nullptr;
    QLabel *no_plans = nullptr;
    MyProjectListView *standard_plans = nullptr;
    MyButtonAlphaBack *mbtn_publish = nullptr;
    QList<PageCustomGroupItemsListView_RowItem *> cards;
    int project_id = 0;
    int chosen_id = 0;
    int generation = 0;
    bool standard_loaded = false;
};
