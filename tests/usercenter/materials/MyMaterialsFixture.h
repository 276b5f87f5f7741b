#pragma once

// "我的素材库" against the stand-in, signed in as the demo designer: the page
// made fresh for each test, the popups it asks the overlay for recorded, the
// designer's groups set as a test needs them.

#include "MaterialFormsFixture.h"

#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "usercenter/materials/UserCenterMatGroups.h"
#include "usercenter/materials/UserCenterMatGroups_RowItem.h"
#include "usercenter/materials/UserCenterMatGroups_ViewTable.h"
#include "usercenter/materials/UserCenterPageMat.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/paging/SelectPagesBar.h"


#include <QEvent>
#include <QTest>
#include <QThread>
#include <QPair>

class MyMaterialsTest : public MaterialFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MaterialFormTest::SetUp());
        page = std::make_unique<UserCenterPageMat>(nullptr);
        page->resize(1120, 700);
        page->show();
        QObject::connect(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName, &context,
                         [this](QString key, QString args) { forms << qMakePair(key, args); });
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, &context,
                         [this](int, QString, QString message, QString) { trays << message; });
    }
    void TearDown() override
    {
        WaitForListLoads();
        page.reset();
        WaitForListLoads();
        MaterialFormTest::TearDown();
    }

    // The designer's groups become these (names; the ids follow on).
    void SetDesignerGroups(int count, int lockedIndex = -1)
    {
        WithMaterials([&](sim::MaterialState &s) {
            s.groups.erase(std::remove_if(s.groups.begin(), s.groups.end(),
                                          [](const sim::SimMaterialGroup &g) { return g.ownerId == 1001; }),
                           s.groups.end());
            for (int i = 0; i < count; ++i) {
                sim::SimMaterialGroup g;
                g.id = s.nextGroupId++;
                g.ownerId = 1001;
                g.name = "组" + std::to_string(i + 1);
                g.locked = i == lockedIndex;
                s.groups.push_back(g);
            }
            return 0;
        });
    }

    // Lets the started loads run and their pages be built: a load thread may
    // start after the call that asked for it has returned, so the loads count
    // as done once none has run through several rounds of events.
    static void Settle()
    {
        int quiet = 0;
        WaitUntil([&] {
            QCoreApplication::processEvents();
            QThread::msleep(5);
            quiet = ListTableCore::running_loads() == 0 ? quiet + 1 : 0;
            return quiet > 20;
        });
        WaitForListLoads();
    }
    // Shows the grid (reloaded from page 1) and waits for its cards.
    void ShowGrid()
    {
        page->Refresh();
        Settle();
    }
    void GoToPage(int number)
    {
        Groups()->PageBar()->setCurrentPage(number, true);
        Settle();
    }
    UserCenterMatGroups *Groups() const { return page->Groups(); }
    QList<UserCenterMatGroups_RowItem *> Cards() const { return Groups()->ViewTable()->Cards(); }
    UserCenterMatGroups_RowItem *Card(int groupId) const
    {
        for (UserCenterMatGroups_RowItem *card : Cards())
            if (card->GroupId() == groupId)
                return card;
        return nullptr;
    }
    QList<int> CardIds() const
    {
        QList<int> ids;
        for (UserCenterMatGroups_RowItem *card : Cards())
            ids << card->GroupId();
        return ids;
    }
    static void Hover(QWidget *card, bool in)
    {
        QEvent event(in ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(card, &event);
    }
    std::unique_ptr<UserCenterPageMat> page;
    QObject context;
    QList<QPair<QString, QString>> forms;
    QStringList trays;
};
