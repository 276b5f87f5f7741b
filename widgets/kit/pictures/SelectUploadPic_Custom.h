#pragma once

#include "widgets/kit/pictures/PicturePicker.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class MyButtonAlphaBack;
class QGridLayout;
class QLabel;
class SelectUploadPic_PreviewWidget;
class ShowPhotoDialog;

// The upload chooser: the picture fitted into 402 x 394 on a tiled ground, a
// free crop frame over it, the tiled preview beside it, "重置" and
// "重新上传". saveCrop writes the framed part at the picture's full size.
//
// A picture is checked and decoded off the GUI thread (PicturePicker),
// read at the size it is shown at; the full-size pixels are read again, only
// the framed part of them, when the crop is saved.
class SelectUploadPic_Custom : public QWidget
{
    Q_OBJECT

public:
    explicit SelectUploadPic_Custom(QWidget *parent);

    // How a picture is read for this chooser: fitted into 402 x 394.
    static PicturePicker::Reading ShownReading();

    // Checks the picture file and, once it has been read off the GUI
    // thread, shows it with the crop frame over all of it; a refused file
    // changes nothing. done (when given) gets the check's result on this
    // thread; only the newest call's picture is shown and told.
    void setPicture(const QString &path, std::function<void(const PicturePicker::Checked &)> done = nullptr);
    // Shows a picture checked and read with ShownReading.
    void showChecked(const PicturePicker::Checked &checked);
    // Deletes the file, then writes the framed part of the full picture there
    // (format by the name, quality 100); the save's result. Blocking: the
    // window's OK uses saveCropOffThread.
    bool saveCrop(const QString &path);
    // saveCrop's work on a worker thread; done(saved) on this thread.
    void saveCropOffThread(const QString &path, std::function<void(bool)> done);
    QPixmap croppedThumbnail() const;
    // (0, 0, crop width, crop height) after the last saveCrop.
    QRect GetCropRect() const { return m_cropRect; }

    QString path() const { return m_path; }
    // The picture's own size, from its header.
    QSize fullSize() const { return m_fullSize; }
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
    // What the crop job needs: the file, its size when it was checked, and
    // the framed part in its own pixels.
    struct CropOrder
    {
        QString source;
        QSize fullSize;
        QRect part;
        QString target;
    };
    struct CropResult
    {
        QImage crop;
        bool saved = false;
    };
    bool PrepareCrop(const QString &target, CropOrder *order);
    static CropResult CutAndSave(const CropOrder &order);
    void TakeCrop(const CropResult &result);
    void ShowCurrent();

    QImage m_read;       // the picture as read for the box
    QSize m_fullSize;    // its own size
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
    int m_ticket = 0; // the newest picture asked for
};
