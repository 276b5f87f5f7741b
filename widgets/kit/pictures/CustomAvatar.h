#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class PreviewWidget;
class QLabel;
class QPushButton;
class ShowPhotoDialog;

// The avatar chooser: "选择照片...", the picture under a square crop frame
// with a round hole, and the two round previews on the right. It starts on
// the placeholder picture.
class CustomAvatar : public QWidget
{
    Q_OBJECT

public:
    explicit CustomAvatar(QWidget *parent);

    // Where the picture label goes: the picture scaled down, aspect ratio
    // kept, into (width - 140) x (height - 46), at (10, 30).
    QRect pictureRect() const;
    void showDefaultPicture();
    // Back to the placeholder, the picked picture and any pick still being
    // read dropped (another account's chooser starts afresh).
    void Forget();
    // The framed part at 140 x 140, aspect ratio ignored, smooth.
    QPixmap croppedThumbnail() const;

    QString path() const { return m_path; }
    // The picture as read for the chooser (no larger than its room) and its own size.
    QPixmap fullPicture() const { return m_full; }
    QSize fullSize() const { return m_fullSize; }
    QPixmap shown() const { return m_shown; }
    QPixmap crop() const { return m_crop; }
    QLabel *pictureLabel() const { return m_picture; }
    QPushButton *chooseButton() const { return m_choose; }
    PreviewWidget *preview() const { return m_preview; }
    ShowPhotoDialog *veil() const { return m_veil; }

public slots:
    void onClickNativePicBtn();
    void onMouseRelease();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowFullPicture();

    QPixmap m_full;
    QSize m_fullSize;
    QPixmap m_shown;
    QPixmap m_crop;
    QLabel *m_picture = nullptr;
    QPushButton *m_choose = nullptr;
    QLabel *m_hint = nullptr;
    QString m_path;
    PreviewWidget *m_preview = nullptr;
    ShowPhotoDialog *m_veil = nullptr;
    bool m_placed = false;
    int m_ticket = 0; // the newest picture picked
};
