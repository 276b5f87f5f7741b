#pragma once

#include "data/transfers/loops/UtilityLoopDownloader.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class My_button;
class QGridLayout;
class QLabel;

// The user's avatar in a fixed square, given by its web address, with a mask
// picture laid over it that makes it look round (opaque outside a circle, in
// the colour around the avatar). Downloaded avatars are kept per account, in
// the data folder's "HeadImage/accounts/<user id>/" under their
// server-relative paths, so an address shown once is shown from disk the next
// time (read and decoded off the GUI thread) and never to another account;
// the default picture shows for an empty address, until a download or the
// file's picture arrives, while nobody is signed in, and for an address whose
// path would lead outside that folder. A picture asked for earlier (another
// account's, say) never comes after a later address. Clicks are reported by
// Signal_head_pic_clicked(). GUI thread only.
class UI_UserAvatar : public QWidget
{
    Q_OBJECT

public:
    // 67 x 67 with the older mini window's pictures.
    explicit UI_UserAvatar(QWidget *parent);
    UI_UserAvatar(int width, int height, QWidget *parent, const QString &mask, const QString &defaultPicture);
    ~UI_UserAvatar() override;

    void setAvatarUrl(QString url);
    void resetAvatar();
    // The mask button shows the mask picture, unless there is none.
    virtual void showMask();

    // Where the avatar of an address lies on disk for the account signed in
    // now; empty when the address's path would lead outside the account's
    // avatar folder, or nobody is signed in.
    static QString LocalFileOf(const QString &url);
    // The avatar folder of the account signed in now ("" when nobody is),
    // and of a user id (ids above 0).
    static QString AccountFolder();
    static QString AccountFolderOf(int userId);
    // Where this widget keeps the pictures it fetches: the account's folder
    // for a user's avatar; a widget showing pictures that are nobody's own
    // names another.
    virtual QString PictureFolder() const { return AccountFolder(); }
    // The file of an address in PictureFolder(); empty as LocalFileOf.
    QString FileOf(const QString &url) const;

    QLabel *pictureLabel() const { return m_picture; }
    My_button *maskButton() const { return m_mask; }
    QString defaultPicture() const { return m_defaultPicture; }
    QString maskPicture() const { return m_maskPicture; }
    // The file shown, or empty while the default picture shows (and until
    // the file's picture has arrived).
    QString shownFile() const { return m_shownFile; }
    UtilityLoopDownloader *downloader() const { return m_loader.data(); }

signals:
    void Signal_head_pic_clicked();

public slots:
    void Slot_head_pic_loaded(QString file);
    void Slot_clicked_head_pic();

protected:
    void setupUi();
    void ShowDefaultPicture();
    // The file's picture; `missing` runs when it is not there or no picture.
    void ShowFile(const QString &file, std::function<void()> missing = {});
    // The default picture while the address's picture is fetched to file.
    void Fetch(const QString &url, const QString &file);
    // The running download, if any, ends and its delivery is not shown.
    void DropDownload();

    QWidget *m_parent = nullptr;
    int m_width = 67;
    int m_height = 67;
    QString m_defaultPicture;
    QString m_maskPicture;
    QPointer<UtilityLoopDownloader> m_loader;
    // The file the running download is to bring; its delivery of another is dropped.
    QString m_fetchedFile;
    QGridLayout *m_grid = nullptr;
    QLabel *m_picture = nullptr;
    My_button *m_mask = nullptr;
    QString m_shownFile;
};
