#pragma once

#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "engine/UE4_Caller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <json/value.h>

#include <functional>

class MyButtonAlphaBack;
class QProgressBar;
class QWidget;

// The materials of a downloaded scene on a scene card: the counter button
// "已下载素材(n/m)" with its red dot over the picture, the bar of a running
// material download, and the download itself. The download outlives the card:
// it is kept by task key ("NB_MAT_" + the config file's name) in the
// single-file downloader registry, and a new card of the same scene (on the
// scene grid or the downloaded list) attaches to it.
//
// The button and the bar are made on their first need (most cards are of
// scenes not downloaded and never show either): a card is made quicker.
class SceneMaterialCounter : public QObject
{
    Q_OBJECT

public:
    // The button goes on picture (the card's picture label), the bar on card.
    SceneMaterialCounter(QWidget *picture, QWidget *card, int pictureWidth);

    void SetConfigUrl(const QString &url) { m_configUrl = url; }
    QString ConfigUrl() const { return m_configUrl; }
    QString TaskKey() const;

    // For a card of a downloaded scene with a valid config address: the
    // counter, hidden when every material is on disk; attaches to a download
    // of the scene's materials that runs. Otherwise both parts hide.
    void Attach(bool downloaded);
    // "已下载素材(n/m)", once a worker has counted the files on disk (only
    // the newest count is shown).
    void Update();
    // Starts (or attaches to) the download of the missing materials.
    void Start();
    // A material list installed later: attaches when it is this card's scene
    // and a download of it runs. A card already attached answers
    // answerWhenAttached; every other answer is false.
    bool OnConfigInstalled(const QString &path, bool answerWhenAttached);
    // Running or paused look of the bar.
    void SetBarPaused(bool paused);
    // The white (true) or the blue face of the counter button.
    void SetButtonLook(bool white);

    // Made when first asked for (hidden until the counter shows them).
    MyButtonAlphaBack *Button() const;
    QProgressBar *Bar() const;
    bool IsDownloading() const { return m_downloading; }
    Json::Value FirstMissing() const { return m_firstMissing; }

signals:
    // Each finished file of the attached download (queued, GUI thread).
    void signal_file_finished(int index, bool ok);
    // The counter button was clicked.
    void signal_button_clicked();

private:
    // Has the files counted (UE4_Caller::CountSceneMaterials) and shows the
    // newest count, then runs then (if any).
    void Count(std::function<void()> then);
    // Shows a count: the counter, hidden when the list is empty, and the red
    // dot and the bar gone when every material is on disk.
    void Show(const UE4_Caller::SceneMaterialCount &counted);

    QWidget *m_picture = nullptr;
    QWidget *m_card = nullptr;
    int m_pictureWidth = 0;
    mutable MyButtonAlphaBack *m_button = nullptr;
    mutable QProgressBar *m_bar = nullptr;
    QString m_configUrl;
    QString m_taskKey;
    QPointer<AloneDownloaderWithProgress> m_loader;
    Json::Value m_firstMissing;
    bool m_downloading = false;
    quint64 m_counts = 0;  // the newest count asked for
};
