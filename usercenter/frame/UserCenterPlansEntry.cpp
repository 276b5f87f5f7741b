/*
 * Holds the standard plans page and the plan cards page in one stack and shows one at a time,
 * starting with the standard one.
 */
#include "usercenter/frame/UserCenterPlansEntry.h"

#include "usercenter/projects/UserCenterPlanCardsPage.h"
#include "usercenter/projects/standard/MyProjectPageStandard.h"

#include <QStackedLayout>

UserCenterPlansEntry::UserCenterPlansEntry(QWidget *parent) : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_standard = new MyProjectPageStandard(this);
    m_plans = new UserCenterPlanCardsPage(this);
    m_stack->addWidget(m_standard);
    m_stack->addWidget(m_plans);
    m_stack->setCurrentWidget(m_standard);
}

void UserCenterPlansEntry::ShowEntry()
{
    // Also the way back from the plan cards, as ShowProject only ever switches towards them.
    m_stack->setCurrentWidget(m_standard);
    m_standard->Refresh(false);
}

void UserCenterPlansEntry::Refresh(bool)
{
}

void UserCenterPlansEntry::ShowProject(int projectId)
{
    // An id of 0 or below keeps the page that is showing. The id only decides the switch and is
    // not handed on to the cards page.
    if (projectId >= 1)
        m_stack->setCurrentWidget(m_plans);
}

bool UserCenterPlansEntry::ShowsPlanCards() const
{
    return m_stack->currentWidget() == m_plans;
}
