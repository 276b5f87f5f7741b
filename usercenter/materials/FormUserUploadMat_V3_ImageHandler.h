#pragma once

#include "widgets/kit/pictures/SelectUploadPicWidget.h"

#include <QRect>
#include <QString>

class MyButtonAlphaBack;
class My_button;
class QLabel;

// The picture chooser of the material upload form, laid over the whole form
// while the user frames the part of the picture to upload. OK writes the
// framed part at the picture's full resolution as a JPEG under the user
// data folder's "HeadImage/upTmp/" and reports its path and pixel size.
class FormUserUploadMat_V3_ImageHandler : public SelectUploadPicWidget
{
    Q_OBJECT

public:
    explicit FormUserUploadMat_V3_ImageHandler(QWidget *parent);

    // The folder the crops go to ("HeadImage/upTmp/" in the user data folder).
    static QString CropFolder();

    // The forms' "choose a picture": the open-file dialog with form as parent
    // and the remembered folder; the file is then checked and read off the
    // GUI thread, and an accepted picture is shown here over the form. A
    // refused one is told in a box and changes nothing.
    void ChoosePicture(QWidget *form);
    // Shows a crop file in a form's picture box, fitted into side x side
    // (smaller ones enlarged), read off the GUI thread at that size.
    static void ShowCropIn(QLabel *box, int side, const QString &path);

    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *cancelButton() const { return m_cancel; }
    My_button *closeButton() const { return m_close; }

signals:
    void Signal_SelectImageChanged(QString path, QRect crop);

public slots:
    void Slot_Close();
    void Slot_MbtnOkClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    My_button *m_close = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
};
