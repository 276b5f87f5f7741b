#pragma once

#include <QWidget>

class MyProjectPageStandard;
class QStackedLayout;
class UserCenterPlanCardsPage;

// What the user centre shows for its plans entry (menu index 2) until the
// project page takes the entry over: the standard plans page, or the plan
// cards of a sibling-tool project once one is named. Everything the frame
// does with entry 2 goes through this one class, so the page behind the
// entry can be exchanged in one place.
class UserCenterPlansEntry : public QWidget
{
    Q_OBJECT

public:
    explicit UserCenterPlansEntry(QWidget *parent);

    // The entry was chosen: the standard plans, refreshed.
    void ShowEntry();
    // The frame reloads the entry: the shown page loads by itself.
    void Refresh(bool toFirstPage);
    // A sibling-tool project to show (id 1 and above); 0 names none.
    void ShowProject(int projectId);

    bool ShowsPlanCards() const;
    UserCenterPlanCardsPage *PlanCards() const { return m_plans; }
    MyProjectPageStandard *StandardPlans() const { return m_standard; }

private:
    QStackedLayout *m_stack = nullptr;
    UserCenterPlanCardsPage *m_plans = nullptr;
    MyProjectPageStandard *m_standard = nullptr;
};
