#pragma once

// The scene detail popups against the stand-in's demo scenes: the scenes'
// JSON as their cards hold it, and the addresses a popup hands to the desktop
// recorded instead of opened.

#include "library/scenes/SceneGridFixture.h"

#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <json/json.h>

#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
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

    // The scene's cover (first of "pic") and large picture ("picture") in the
    // picture cache, each of one colour.
    void CacheScenePictures(int id, const QColor &cover, const QColor &large)
    {
        Json::Value scene;
        ThisJsonCommon::Parse(SceneJson(id).toStdString(), &scene);
        const QString urls[] = {ThisJsonCommon::GetString(scene, "pic").split(',').value(0),
                                ThisJsonCommon::GetString(scene, "picture")};
        const QColor colours[] = {cover, large};
        for (int i = 0; i < 2; ++i) {
            const QString file = PictureCacheFile::LocalPath(urls[i]);
            ASSERT_FALSE(file.isEmpty()) << urls[i].toStdString();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
            QImage picture(120, 90, QImage::Format_RGB32);
            picture.fill(colours[i]);
            ASSERT_TRUE(picture.save(file, "PNG"));
        }
    }

    // The colour in the middle of what the label shows (invalid: nothing).
    static QColor Middle(const QLabel *label)
    {
        const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }

    DetailBrowser browser;
    QMap<int, QString> sceneJson;
};
