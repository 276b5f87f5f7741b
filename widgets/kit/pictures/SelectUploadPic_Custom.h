#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class MyButtonAlphaBack;
class QGridLayout;
class QLabel;
class SelectUploadPic_PreviewWidget;
class ShowPhotoDialog;

// The upload chooser: the picture fitted into 402 x 394 on a tiled ground, a
// free crop frame over it, the tiled preview beside it, "重置" and
// "重新上传". saveCrop writes the framed part at the picture's full size.
class SelectUploadPic_Custom : public QWidget
{
    Q_OBJECT

public:
    explicit SelectUploadPic_Custom(QWidget *parent);

    // Shows the picture file with the crop frame over all of it; a file that
    // is no picture changes nothing.
    void setPicture(const QString &path);
    // Deletes the file, then writes the framed part of the full picture there
    // (format by the name, quality 100); the save's result.
    bool saveCrop(const QString &path);
    QPixmap croppedThumbnail() const;
    // (0, 0, crop width, crop height) after the last saveCrop.
    QRect GetCropRect() const { return m_cropRect; }

    QString path() const { return m_path; }
    QPixmap fullPicture() const { return m_full; }
    QPixmap crop() const { return m_crop; }
    QLabel *pictureLabel() const { return m_picture; }
    ShowPhotoDialog *veil() const { return m_veil; }
    SelectUploadPic_PreviewWidget *preview() const { return m_preview; }
    MyButtonAlphaBack *resetButton() const { return m_reset; }
    MyButtonAlphaBack *uploadAgainButton() const { return m_again; }

public slots:
    void Slot_onClickMbtnReset();
    void onClickNativePicBtn();
    void onMouseRelease();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_full;
    QPixmap m_shown;
    QPixmap m_crop;
    QRect m_cropRect;
    QLabel *m_picture = nullptr;
    QString m_path;
    SelectUploadPic_PreviewWidget *m_preview = nullptr;
    ShowPhotoDialog *m_veil = nullptr;
    QWidget *m_frame = nullptr;
    QGridLayout *m_frameGrid = nullptr;
    MyButtonAlphaBack *m_reset = nullptr;
    MyButtonAlphaBack *m_again = nullptr;
};
