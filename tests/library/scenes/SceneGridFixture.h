#pragma once

// The VR scene grid against the stand-in's demo scene library, signed in as
// the demo user: loads waited for through to their build, the loading mask's
// starts and closes counted.

#include "data/transfers/TransferTestSupport.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "library/scenes/PageVRSceneLibListView_RowItem.h"
#include "library/scenes/PageVRSceneLibListView_ViewTable.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "widgets/lists/ListTableCore.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>

#include <memory>

void VoqInitResources();

// What a card's label shows, in one format whatever its picture was decoded to.
inline QImage ShownRgb(const QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32);
}

class SceneGridTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        starts = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_api_start_loading);
        closes = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_api_close_loading);
        owner = std::make_unique<QWidget>();
        owner->resize(1100, 700);
        grid = new PageVRSceneLibListView(owner.get());
        grid->resize(1100, 700);
        builds = std::make_unique<QSignalSpy>(grid->View(), &VRSceneListViewBase_ViewTable::signals_no_result);
    }
    void TearDown() override
    {
        builds.reset();
        owner.reset();
        WaitForListLoads();
        starts.reset();
        closes.reset();
        SignedInHubTest::TearDown();
    }

    // One load through to its build, and its second answer (what the store
    // and the disk add to the cards), posted before the load ended.
    bool Load(const std::function<void()> &start)
    {
        const int before = builds->count();
        start();
        if (!WaitUntil([&] { return builds->count() > before && ListTableCore::running_loads() == 0; }))
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }

    QList<int> CardIds() const
    {
        QList<int> ids;
        for (PageVRSceneLibListView_RowItem *card : grid->View()->Cards())
            ids << card->SceneId();
        return ids;
    }

    PageVRSceneLibListView_RowItem *Card(int sceneId) const
    {
        for (PageVRSceneLibListView_RowItem *card : grid->View()->Cards()) {
            if (card->SceneId() == sceneId)
                return card;
        }
        return nullptr;
    }

    std::unique_ptr<QSignalSpy> starts;
    std::unique_ptr<QSignalSpy> closes;
    std::unique_ptr<QSignalSpy> builds;
    std::unique_ptr<QWidget> owner;
    PageVRSceneLibListView *grid = nullptr;
};
