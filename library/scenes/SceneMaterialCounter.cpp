#include "library/scenes/SceneMaterialCounter.h"

#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "engine/UtilitySceneMatDownloader.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QUrl>

namespace {

const char kRedDot[] = ":images/control_common/ic_dot_red.png";

} // namespace

SceneMaterialCounter::SceneMaterialCounter(QWidget *picture, QWidget *card, int pictureWidth)
    : QObject(card)
    , m_picture(picture)
    , m_card(card)
    , m_pictureWidth(pictureWidth)
{
}

MyButtonAlphaBack *SceneMaterialCounter::Button() const
{
    if (m_button)
        return m_button;
    m_button = new MyButtonAlphaBack(m_picture, 1, false);
    m_button->hide();
    m_button->setFixedSize(100, 20);
    const_cast<SceneMaterialCounter *>(this)->SetButtonLook(false);
    m_button->setText(QStringLiteral("已下载素材(0/5)"));
    m_button->setHint(kRedDot, 14, 14, -5, -5);
    m_button->move(170 - m_button->width(), 120 - m_button->height());
    connect(m_button, &MyButtonAlphaBack::clicked, this, &SceneMaterialCounter::signal_button_clicked);
    return m_button;
}

QProgressBar *SceneMaterialCounter::Bar() const
{
    if (m_bar)
        return m_bar;
    m_bar = new QProgressBar(m_card);
    m_bar->hide();
    m_bar->setRange(0, 100);
    m_bar->setFixedSize(m_pictureWidth, 15);
    m_bar->move(2, 120);
    const_cast<SceneMaterialCounter *>(this)->SetBarPaused(false);
    return m_bar;
}

void SceneMaterialCounter::SetButtonLook(bool white)
{
    if (white) {
        Button()->setStyles(".MyButtonAlphaBack{background: rgb(253,253,253);border:1px solid rgb(20,150,185);"
                            "border-radius: 2px;}",
                            ".MyButtonAlphaBack{background: rgb(253,253,253 );border:1px solid rgb(20,172,213 );"
                            "border-radius: 2px;}");
        Button()->setTextStyle("color: rgb(20,172,213);font:12px;");
        return;
    }
    Button()->setStyles(".MyButtonAlphaBack{background: rgb(20,150,185);border:1px solid rgb(20,150,185);"
                        "border-radius: 2px;}",
                        ".MyButtonAlphaBack{background: rgb(20,172,213 );border:1px solid rgb(20,172,213 );"
                        "border-radius: 2px;}");
    Button()->setTextStyle("color: rgb(253,253,253);font:12px;");
}

void SceneMaterialCounter::SetBarPaused(bool paused)
{
    if (paused)
        Bar()->setStyleSheet("QProgressBar{border:0px solid rgb(20,172,213);border-radius:0px;"
                             "background-image:url(:images/voqvr/item/bg_progress.png);text-align:center;"
                             "color:black;font:12px;}QProgressBar::chunk {background-image:url(:images/voqvr/"
                             "item/bg_progress_chunk_pause.png);}");
    else
        Bar()->setStyleSheet("QProgressBar{border:0px solid rgb(20,172,213);border-radius:0px;"
                             "background:rgba(253,253,253,150);text-align:center;color:black;font:12px;}"
                             "QProgressBar::chunk {background-image:url(:images/voqvr/item/bg_progress_chunk.png);}");
}

QString SceneMaterialCounter::TaskKey() const
{
    return QStringLiteral("NB_MAT_%1").arg(QFileInfo(QUrl(m_configUrl).path()).fileName());
}

void SceneMaterialCounter::Attach(bool downloaded)
{
    // Parts not made yet are hidden already.
    if (m_bar)
        m_bar->hide();
    if (m_button)
        m_button->hide();
    if (!downloaded || m_configUrl.isEmpty() || !QUrl(m_configUrl).isValid()) {
        ++m_counts;  // a count under way is for what the card showed before
        return;
    }
    Count([this] {
        if (ThisJsonCommon::GetInt(m_firstMissing, "id") <= 0) {
            if (m_button)
                m_button->hide();
            return;
        }
        m_taskKey = TaskKey();
        if (MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(m_taskKey)) {
            // A download of the scene's materials runs: the card shows it again.
            m_downloading = true;
            Start();
        }
    });
}

void SceneMaterialCounter::Update()
{
    Count(nullptr);
}

void SceneMaterialCounter::Count(std::function<void()> then)
{
    const quint64 count = ++m_counts;
    MMSCMibSingleton<UE4_Caller>::instance()->CountSceneMaterials(
        this, m_configUrl, [this, count, then](const UE4_Caller::SceneMaterialCount &counted) {
            // The card asked again, or shows another scene, since.
            if (count != m_counts)
                return;
            Show(counted);
            if (then)
                then();
        });
}

void SceneMaterialCounter::Show(const UE4_Caller::SceneMaterialCount &counted)
{
    m_firstMissing = counted.firstMissing;
    const int present = counted.present;
    const int total = counted.total;
    if (total < 1) {
        if (m_button)
            m_button->hide();
        if (m_bar)
            m_bar->hide();
        return;
    }
    const QString text = QStringLiteral("已下载素材(%1/%2)").arg(present).arg(total);
    Button()->setText(text);
    m_button->setFixedSize(ThisStringCommon::Local8BitLength(text) * 12 / 2 + 6, 20);
    m_button->move(170 - m_button->width(), 120 - m_button->height());
    m_button->show();
    m_button->raise();
    if (present != total)
        return;
    m_button->setHintHidden(true);
    if (m_bar)
        m_bar->hide();
}

void SceneMaterialCounter::Start()
{
    const QString folder = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    m_taskKey = TaskKey();
    AloneDownloaderManager *registry = MMSCMibSingleton<AloneDownloaderManager>::instance();
    if (!registry->Contains(m_taskKey)) {
        auto *downloader = new UtilitySceneMatDownloader(folder, folder);
        downloader->SetTaskKey(m_taskKey);
        registry->Insert(m_taskKey, downloader);
        // Nothing missing: it leaves the registry, so it blocks no next start.
        downloader->SetMatList(
            MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetJson(UE4_Caller::kSceneMatGroup, m_taskKey));
    }
    m_loader = registry->Contains(m_taskKey) ? registry->GetOrCreate(m_taskKey, folder, folder) : nullptr;
    if (m_loader) {
        connect(m_loader.data(), &SkpFileLoopDownloader::Signal_one_file_download_finished, this,
                &SceneMaterialCounter::signal_file_finished,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        m_loader->SetProgressWidget(Bar());
    }
    Button()->setHintHidden(true);
    m_button->show();
    Bar()->show();
    m_bar->raise();
    m_downloading = true;
}

bool SceneMaterialCounter::OnConfigInstalled(const QString &path, bool answerWhenAttached)
{
    if (m_configUrl.isEmpty() || QFileInfo(path).fileName() != QFileInfo(QUrl(m_configUrl).path()).fileName())
        return false;
    if (m_downloading)
        return answerWhenAttached;
    m_taskKey = TaskKey();
    if (MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(m_taskKey)) {
        m_downloading = true;
        Start();
    }
    return false;
}
