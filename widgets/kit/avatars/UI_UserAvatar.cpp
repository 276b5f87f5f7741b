#include "widgets/kit/avatars/UI_UserAvatar.h"

#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/MMSCMibSingleton.h"
#include "data/session/Login2_DataDriver.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "data/transfers/paths/TransferPaths.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"

#include <QGridLayout>
#include <QLabel>

QString UI_UserAvatar::AccountFolderOf(int userId)
{
    if (userId <= 0)
        return QString();
    return UserConfig().headImageDir + QStringLiteral("accounts/%1/").arg(userId);
}

QString UI_UserAvatar::AccountFolder()
{
    const Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    return session->IsLoggedIn() ? AccountFolderOf(session->GetUserId()) : QString();
}

UI_UserAvatar::UI_UserAvatar(QWidget *parent)
    : UI_UserAvatar(67, 67, parent, ":images/voq/mini/bg_avatar_circle.png", ":images/voq/mini/bg_default_avatar.png")
{
}

UI_UserAvatar::UI_UserAvatar(int width, int height, QWidget *parent, const QString &mask,
                             const QString &defaultPicture)
    : QWidget(parent), m_parent(parent), m_width(width), m_height(height), m_defaultPicture(defaultPicture),
      m_maskPicture(mask)
{
    setupUi();
}

UI_UserAvatar::~UI_UserAvatar()
{
    // A download still under way ends with the avatar.
    if (m_loader)
        m_loader->deleteLater();
}

void UI_UserAvatar::setupUi()
{
    setFixedSize(m_width, m_height);
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
    m_picture = new QLabel(this);
    m_picture->setFixedSize(m_width, m_height);
    // A ring over the picture (its middle clear), taking the clicks.
    m_mask = new My_button(1, this);
    m_mask->setObjectName(QStringLiteral("avatarMask"));
    m_mask->setFixedSize(m_width, m_height);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_picture, 0, 0, Qt::AlignCenter);
    m_mask->setGeometry(0, 0, m_width, m_height);
    m_mask->raise();
    connect(m_mask, &My_button::clicked, this, &UI_UserAvatar::Slot_clicked_head_pic);
}

void UI_UserAvatar::showMask()
{
    if (!m_maskPicture.isEmpty())
        m_mask->setImage(m_maskPicture);
}

QString UI_UserAvatar::LocalFileOf(const QString &url)
{
    const QString folder = AccountFolder();
    if (folder.isEmpty())
        return QString();
    // Judged on the text: the disk's half is the downloader's, which writes it.
    return TransferPaths::JoinInsideAsText(folder, ThisUrlCommon::ToRelativePath(url));
}

QString UI_UserAvatar::FileOf(const QString &url) const
{
    const QString folder = PictureFolder();
    if (folder.isEmpty())
        return QString();
    return TransferPaths::JoinInsideAsText(folder, ThisUrlCommon::ToRelativePath(url));
}

void UI_UserAvatar::resetAvatar()
{
    setAvatarUrl(QString());
}

void UI_UserAvatar::ShowDefaultPicture()
{
    m_shownFile.clear();
    // A file still being read for an earlier address does not come after it,
    // nor does the picture of one shown before stay over the default.
    ThisImageCommon::NewPictureRequest(m_picture);
    m_picture->clear();
    ThisWidgetCommon::SetBackgroundPixmap(m_picture, m_defaultPicture, 0, true);
}

void UI_UserAvatar::DropDownload()
{
    m_fetchedFile.clear();
    if (m_loader) {
        m_loader->deleteLater();
        m_loader = nullptr;
    }
}

void UI_UserAvatar::ShowFile(const QString &file, std::function<void()> missing)
{
    // Read and decoded off the GUI thread; the label takes the picture's size.
    LabelPictureLoader::Show(m_picture, m_width, m_height, file, LabelPictureLoader::Fitted(false, false, false),
                             [this, file, missing](bool shown) {
                                 if (!shown) {
                                     if (missing)
                                         missing();
                                     return;
                                 }
                                 m_picture->setFixedSize(m_picture->pixmap(Qt::ReturnByValue).size());
                                 m_shownFile = file;
                             });
}

void UI_UserAvatar::setAvatarUrl(QString url)
{
    showMask();
    // What an earlier address (another account's, perhaps) was fetching is not shown now.
    DropDownload();
    if (url.isEmpty()) {
        ShowDefaultPicture();
        return;
    }
    if (PictureFolder().isEmpty()) {
        // Nobody's: nothing is fetched or kept.
        ShowDefaultPicture();
        return;
    }
    const QString file = FileOf(url);
    if (file.isEmpty()) {
        // An address whose path leads out of the avatar folder is not fetched.
        LogWarn("UI_UserAvatar::setAvatarUrl: refused " + url);
        ShowDefaultPicture();
        return;
    }
    // Whether the file is there, the worker that reads it finds out; the
    // default shows while one that is not is fetched.
    ShowFile(file, [this, url, file] { Fetch(url, file); });
}

void UI_UserAvatar::Fetch(const QString &url, const QString &file)
{
    ShowDefaultPicture();
    // One download at a time: a newer address replaces a running one.
    DropDownload();
    // Into the folder of the account the address was given for, or not at
    // all when another one is signed in by now.
    const QString folder = PictureFolder();
    if (folder.isEmpty() || !file.startsWith(folder))
        return;
    m_fetchedFile = file;
    m_loader = new UtilityLoopDownloader(folder + "tmp/", folder, true, 1, 130);
    m_loader->SetPicturesOnly(true);
    connect(m_loader.data(), &UtilityLoopDownloader::Signal_one_pic_download_finished, this,
            &UI_UserAvatar::Slot_head_pic_loaded);
    if (m_loader->AddUrl(1, url, true))
        m_loader->Wake();
}

void UI_UserAvatar::Slot_head_pic_loaded(QString file)
{
    // Only the file of the address asked for last (the account's now).
    if (m_fetchedFile.isEmpty() || file != m_fetchedFile)
        return;
    DropDownload();
    ShowFile(file);
}

void UI_UserAvatar::Slot_clicked_head_pic()
{
    emit Signal_head_pic_clicked();
}

#include "moc_UI_UserAvatar.cpp"
