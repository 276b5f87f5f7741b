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
// the colour around the avatar). Downloaded avatars are kept in the data
// folder's "HeadImage/" under their server-relative paths, so an address shown
// once is shown from disk the next time (read and decoded off the GUI
// thread); the default picture shows until a download or the file's picture
// arrives, and for an address whose path would lead outside that folder.
// Clicks are reported by Signal_head_pic_clicked(). GUI thread only.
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

    // Where the avatar of an address lies on disk; empty when the address's
    // path would lead outside the avatar folder.
    static QString LocalFileOf(const QString &url);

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
    // The default picture while the address's picture is fetched.
    void Fetch(const QString &url);

    QWidget *m_parent = nullptr;
    int m_width = 67;
    int m_height = 67;
    QString m_defaultPicture;
    QString m_maskPicture;
    QPointer<UtilityLoopDownloader> m_loader;
    QGridLayout *m_grid = nullptr;
    QLabel *m_picture = nullptr;
    My_button *m_mask = nullptr;
    QString m_shownFile;
};
