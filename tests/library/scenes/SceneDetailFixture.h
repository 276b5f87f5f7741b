#pragma once

// The scene detail popups against the stand-in's demo scenes: the scenes'
// JSON as their cards hold it, and the addresses a popup hands to the desktop
// recorded instead of opened.

#include "library/scenes/SceneGridFixture.h"

#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include <json/json.h>

#include <QDesktopServices>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

// Where a popup asks for the scene's detail.
inline constexpr char kSceneDetailPath[] = "/room/api/room/sceneDetail";

// Records the addresses the popup hands to the desktop.
class DetailBrowser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class SceneDetailFixture : public SceneGridTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneGridTest::SetUp());
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
        SceneGridTest::TearDown();
    }

    // The scene's JSON as its card holds it (from a list page of the stand-in).
    QString SceneJson(int id)
    {
        if (sceneJson.isEmpty()) {
            for (int page = 1; page <= 3; ++page) {
                QMap<int, ListItemDataModel> rows;
                int pages = 0;
                EXPECT_TRUE(MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneAllList(rows, &pages, page, 10));
                for (const ListItemDataModel &row : rows)
                    sceneJson.insert(row.Get_Id(), QString::fromStdString(row.GetJson()));
            }
        }
        return sceneJson.value(id);
    }

    // The scene's JSON with one member replaced.
    QString With(int id, const char *key, const Json::Value &value)
    {
        Json::Value scene;
        ThisJsonCommon::Parse(SceneJson(id).toStdString(), &scene);
        scene[key] = value;
        return QString::fromStdString(Json::FastWriter().write(scene));
    }

    DetailBrowser browser;
    QMap<int, QString> sceneJson;
};
