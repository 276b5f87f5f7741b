#include "library/cards/VRSceneRowItemBase.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "library/scenes/SceneMaterialCounter.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

VRSceneRowItemBase::VRSceneRowItemBase(QWidget *table, const QString &nameStyle, QWidget *parent)
    : Father_Table_Flow_FastReload_Row(table, parent)
    , m_table(table)
{
    setFixedSize(Width, Height);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_picture = new Clickable_QLabel(this);
    m_picture->setFixedSize(PictureWidth, PictureHeight);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);  // a scene name from the server
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setStyleSheet(nameStyle);
    connect(m_picture, &Clickable_QLabel::clicked, this, &VRSceneRowItemBase::slot_this_clicked);
}

VRSceneRowItemBase::~VRSceneRowItemBase()
{
    if (m_picLoader)
        m_picLoader->deleteLater();
}

void VRSceneRowItemBase::MakeMaterialCounter()
{
    m_materials = new SceneMaterialCounter(m_picture, this, PictureWidth);
    connect(m_materials, &SceneMaterialCounter::signal_file_finished, this, &VRSceneRowItemBase::slot_FileFinishedloading);
    connect(m_materials, &SceneMaterialCounter::signal_button_clicked, this, &VRSceneRowItemBase::slot_btn_down_mat_clicked);
}

bool VRSceneRowItemBase::ReadScene(const ListItemDataModel &item, const QString &shownName, Json::Value *scene)
{
    m_sceneId = item.Get_Id();
    m_name->setText(shownName);
    m_name->setToolTip(ThisWidgetCommon::PlainToolTip(item.Get_Name()));
    m_sceneJson = QString::fromStdString(item.GetJson());
    if (!ThisJsonCommon::Parse(item.GetJson(), scene) || !scene->isObject())
        return false;
    const QString pictures = ThisJsonCommon::GetString(*scene, "pic");
    m_packageUrl = ThisJsonCommon::GetString(*scene, "ue4Uri");
    m_materials->SetConfigUrl(ThisJsonCommon::GetString(*scene, "configUrl"));
    if (!m_askedPictures.isNull() && m_askedPictures == pictures)
        return true;  // asked for already
    if (pictures.isEmpty()) {
        m_picturePath.clear();
        ThisImageCommon::SetLabelPicture(m_picture, PictureWidth, PictureHeight, kDefaultAlbumPicture, false, false,
                                         false, false);
    } else {
        LoadPicture(pictures, QString());
    }
    return true;
}

QString VRSceneRowItemBase::PicturesOf(const ListItemDataModel &item)
{
    Json::Value scene;
    if (!ThisJsonCommon::Parse(item.GetJson(), &scene) || !scene.isObject())
        return QString();
    return ThisJsonCommon::GetString(scene, "pic");
}

void VRSceneRowItemBase::AskPicture(const QString &pictures)
{
    if (pictures.isEmpty())
        return;
    m_askedPictures = pictures;
    LoadPicture(pictures, QString());
}

void VRSceneRowItemBase::LoadPicture(QString pictures, QString base)
{
    // What is fetched is set as its fetch starts: at once (the list's load
    // found no file), or once a worker's look found none. Either way it is
    // shown as soon as it is decoded, not when its downloader's end comes.
    m_fetchedPicture.clear();
    m_shownAhead.clear();
    m_picturePath = PictureCacheFile::ShowOrFetch(this, m_picLoader, base + pictures.split(',').value(0), m_picture,
                                                  PictureWidth, PictureHeight, &VRSceneRowItemBase::Slot_head_pic_loaded,
                                                  PictureCacheFile::Fit(), [this](const QString &path) {
                                                      m_fetchedPicture = path;
                                                      ShowPictureIfDecoded();
                                                  });
}

void VRSceneRowItemBase::ShowPictureIfDecoded()
{
    if (!m_picLoader || m_fetchedPicture.isEmpty() || m_shownAhead == m_fetchedPicture)
        return;
    if (PictureCacheFile::ShowDecodedAhead(m_picture, PictureWidth, PictureHeight, m_fetchedPicture,
                                           PictureCacheFile::Fit())) {
        m_shownAhead = m_fetchedPicture;
        return;
    }
    const QString path = m_fetchedPicture;
    PictureCacheFile::WhenDecodedAhead(this, PictureWidth, PictureHeight, path, PictureCacheFile::Fit(),
                                       [this, path](const QImage &fitted) {
                                           // Not when the downloader's end showed it first, nor for
                                           // a picture the card no longer fetches.
                                           if (!m_picLoader || m_fetchedPicture != path || m_shownAhead == path)
                                               return;
                                           m_picture->setPixmap(QPixmap::fromImage(fitted));
                                           m_shownAhead = path;
                                       });
}

void VRSceneRowItemBase::Slot_head_pic_loaded(QString path)
{
    // An earlier item's picture, fetched still as the card took another.
    if (path != m_picturePath)
        return;
    if (path == m_shownAhead) {
        // Shown already, decoded as its download saved it.
        PictureCacheFile::Release(m_picLoader);
        return;
    }
    PictureCacheFile::ShowCovering(m_picture, PictureWidth, PictureHeight, path);
    PictureCacheFile::Release(m_picLoader);
}

void VRSceneRowItemBase::slot_this_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(
        QStringLiteral("FormSceneItemDetail"), m_sceneJson);
}

void VRSceneRowItemBase::UpdateMaterialCounter()
{
    m_materials->Update();
}

void VRSceneRowItemBase::StartMaterialDownload()
{
    m_materials->Start();
}

void VRSceneRowItemBase::slot_btn_down_mat_clicked()
{
    UpdateMaterialCounter();
    if (!m_materials->IsDownloading())
        StartMaterialDownload();
}

void VRSceneRowItemBase::slot_FileFinishedloading(int, bool ok)
{
    if (ok)
        UpdateMaterialCounter();
}

void VRSceneRowItemBase::slot_OtherPlanOneMatLoad()
{
    UpdateMaterialCounter();
}

QString VRSceneRowItemBase::ConfigUrl() const
{
    return m_materials->ConfigUrl();
}

MyButtonAlphaBack *VRSceneRowItemBase::MaterialButton() const
{
    return m_materials->Button();
}

QProgressBar *VRSceneRowItemBase::MaterialBar() const
{
    return m_materials->Bar();
}

bool VRSceneRowItemBase::MaterialsDownloading() const
{
    return m_materials->IsDownloading();
}
