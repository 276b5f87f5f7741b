#include "library/scenes/FormSceneItemDetailBase.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QDebug>
#include <QLabel>
#include <QUrl>

using namespace ThisJsonCommon;

namespace {

const char kReadOnlyPrefix[] = "/ReadOnly/";

} // namespace

FormSceneItemDetailBase::FormSceneItemDetailBase(QWidget *parent, const OperationPictures &pictures)
    : QWidget(parent), m_pictures(pictures)
{
}

FormSceneItemDetailBase::OperationPictures FormSceneItemDetailBase::EarlierPictures()
{
    return {":images/voqvr/item/btn_download_2.png", ":images/voqvr/item/btn_open_2.png",
            ":images/voqvr/item/btn_download_3.png"};
}

const char *FormSceneItemDetailBase::PlaceholderPicture()
{
    return ":images/voqvr/other/bg_no_pic.png";
}

QStringList FormSceneItemDetailBase::EarlierCaptions()
{
    return {QStringLiteral("场景名称:"), QStringLiteral("场景风格:"), QStringLiteral("空间类型:"),
            QStringLiteral("场景大小:"), QStringLiteral("场景详情:")};
}

QLabel *FormSceneItemDetailBase::NewCaption(QWidget *parent, const QString &text, const char *style)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(style);
    return label;
}

QLabel *FormSceneItemDetailBase::NewValue(QWidget *parent, const QString &text, const char *style)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);  // texts from the server
    label->setStyleSheet(style);
    return label;
}

My_button *FormSceneItemDetailBase::NewHiddenArrow(QWidget *parent, const char *picture)
{
    auto *button = new My_button(2, parent);
    button->setImage(picture);
    button->setFixedSize(46, 92);
    button->hide();
    return button;
}

void FormSceneItemDetailBase::SetCommonParts(My_button *close, My_button *operation, QLabel *name)
{
    m_close = close;
    m_operation = operation;
    m_nameLabel = name;
    SetOperationPicture(m_pictures.download);
    connect(m_close, &My_button::clicked, this, &FormSceneItemDetailBase::slot_btn_window_close_clicked);
    connect(m_operation, &My_button::clicked, this, &FormSceneItemDetailBase::slot_btn_operation_clicked);
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::signals_ItemDownloadFinished, this,
            &FormSceneItemDetailBase::Slot_ItemDownloadFinished);
    // A scene becomes a loaded one when its package is installed.
    connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall, this,
            &FormSceneItemDetailBase::Slot_ItemDownloadFinished);
}

void FormSceneItemDetailBase::SetEarlierParts(QLabel *picture, const QSize &pictureBox, const QList<QLabel *> &values)
{
    m_pictureLabel = picture;
    m_pictureBox = pictureBox;
    m_valueLabels = values;
}

void FormSceneItemDetailBase::ShowPictureFile(const QString &path, const QString &orElse)
{
    if (!m_pictureLabel)
        return;
    if (path.isEmpty() && !orElse.isEmpty()) {
        ShowPictureFile(orElse);
        return;
    }
    m_shownPicture = path;
    LabelPictureLoader::Show(m_pictureLabel, m_pictureBox.width(), m_pictureBox.height(), path,
                             LabelPictureLoader::Fitted(false, true, false), [this, orElse](bool shown) {
                                 if (!shown && !orElse.isEmpty())
                                     ShowPictureFile(orElse);
                             });
}

void FormSceneItemDetailBase::ClearScene()
{
    ShowPictureFile(PlaceholderPicture());
    for (QLabel *label : qAsConst(m_valueLabels))
        label->clear();
}

void FormSceneItemDetailBase::SetOperationPicture(const QString &path)
{
    m_operationPicture = path;
    m_operation->setImage(path);
}

void FormSceneItemDetailBase::Reset()
{
    m_sceneId = 0;
    m_sceneName.clear();
    ++m_headLook;
    ClearScene();
    m_nameLabel->setToolTip(QString());
    m_readOnly = false;
}

QStringList FormSceneItemDetailBase::StyleNames(const Json::Value &scene)
{
    QStringList styles;
    const Json::Value &styleList = Member(scene, "styles");
    for (Json::ArrayIndex i = 0; styleList.isArray() && i < styleList.size(); ++i)
        styles << GetString(styleList[i], "style");
    return styles;
}

void FormSceneItemDetailBase::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != m_keyName)
        return;
    Reset();
    QString args = str_json;
    if (!args.startsWith('/')) {
        m_operation->setClickable(true);
    } else if (args.length() > 10 && args.startsWith(kReadOnlyPrefix)) {
        args = args.mid(10);
        m_operation->setClickable(false);
        SetOperationPicture(m_pictures.readOnly);
        m_readOnly = true;
    }
    Json::Value scene;
    if (!Parse(args.toStdString(), &scene) || !scene.isObject())
        return;

    const QString name = GetString(scene, "name");
    m_sceneName = name;
    m_nameLabel->setText(ThisStringCommon::ElideChars(name, 0, 15));
    m_nameLabel->setToolTip(ThisWidgetCommon::PlainToolTip(name));
    m_sceneId = GetInt(scene, "id");
    m_packageUrl = GetString(scene, "ue4Uri");
    ShowScene(scene);
}

void FormSceneItemDetailBase::ShowLoadedState()
{
    m_loaded = MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(m_sceneId);
    SetOperationPicture(m_loaded ? m_pictures.open : m_pictures.download);
}

void FormSceneItemDetailBase::ShowHeadPicture(const QString &coverUrl, const QString &largeUrl)
{
    const QString large = largeUrl.isEmpty() ? QString() : PictureCacheFile::LocalPath(largeUrl);
    const QString cover = coverUrl.isEmpty() ? QString() : PictureCacheFile::LocalPath(coverUrl);
    const int look = ++m_headLook;
    // Which of the two the cache holds, the job pool finds out.
    PictureCacheFile::LookForFiles(this, {large, cover}, [=](const QVector<bool> &there) {
        if (look != m_headLook)
            return;
        if (there[0]) {
            m_expectedHeadPic = large;
            ShowHeadPictureFile(large);
            return;
        }
        if (there[1]) {
            ShowHeadPictureFile(cover);
            if (!largeUrl.isEmpty())
                FetchHeadPicture(largeUrl, large);
            return;
        }
        if (!coverUrl.isEmpty())
            FetchHeadPicture(coverUrl, cover);
    });
}

void FormSceneItemDetailBase::LoadHeadPicture(const QString &url)
{
    const QString path = PictureCacheFile::LocalPath(url);
    m_expectedHeadPic = path;
    const int look = ++m_headLook;
    // An address that would lead out of the picture folder keeps the placeholder.
    if (path.isEmpty())
        return;
    PictureCacheFile::LookForFiles(this, {path}, [=](const QVector<bool> &there) {
        if (look != m_headLook)
            return;
        if (there[0])
            ShowHeadPictureFile(path);
        else
            FetchHeadPicture(url, path);
    });
}

void FormSceneItemDetailBase::FetchHeadPicture(const QString &url, const QString &path)
{
    m_expectedHeadPic = path;
    // An address that would lead out of the picture folder keeps the placeholder.
    if (path.isEmpty())
        return;
    if (!m_headLoader) {
        m_headLoader = PictureCacheFile::NewDownloader(this);
        connect(m_headLoader.data(), &UtilityLoopDownloader::Signal_one_pic_download_finished, this,
                &FormSceneItemDetailBase::Slot_head_pic_loaded);
    }
    PictureCacheFile::Fetch(m_headLoader, url);
}

void FormSceneItemDetailBase::Slot_head_pic_loaded(QString _head_pic)
{
    if (_head_pic != m_expectedHeadPic) {
        qDebug() << (QByteArray(metaObject()->className()) + "::Slot_head_pic_loaded=").constData() << "NOT MATCH!!!";
        return;
    }
    ShowHeadPictureFile(_head_pic);
    if (m_headLoader) {
        m_headLoader->deleteLater();
        m_headLoader = nullptr;
    }
}

void FormSceneItemDetailBase::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

void FormSceneItemDetailBase::slot_btn_operation_clicked()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    if (m_loaded)
        hub->Slot_OpenScene(m_sceneId, m_packageUrl);
    else
        hub->Slot_DownloadScene(m_sceneId, m_packageUrl, m_sceneName, -1, -1);
    emit signal_close_clicked();
}

void FormSceneItemDetailBase::slot_detail_url_clicked()
{
    const QString text = m_detailUrl.simplified();
    if (text.isEmpty())
        return;
    // The address comes from the server: only a web page goes to the browser.
    ThisWidgetCommon::OpenWebUrl(QUrl(text),
                                 QString::fromLatin1(metaObject()->className()) + "::slot_detail_url_clicked");
}

void FormSceneItemDetailBase::Slot_ItemDownloadFinished(int _id, bool)
{
    if (_id != m_sceneId)
        return;
    ShowLoadedState();
}
