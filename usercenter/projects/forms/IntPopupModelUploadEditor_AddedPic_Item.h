#pragma once

#include "widgets/kit/controls/MyHttpPicQlabel.h"
#include "widgets/kit/pictures/PicturePicker.h"

#include <QString>

class Clickable_QLabel;
class My_button;
class QGridLayout;
class QLabel;

// One picture slot of the added-pictures strip: "点击上传" while empty, the
// chosen picture as a square thumbnail once a file was picked, and a remove
// button over it while the pointer rests on it.
class IntPopupModelUploadEditor_AddedPic_Item : public MyHttpPicQlabel
{
    Q_OBJECT

public:
    // The largest picture file taken, in bytes.
    static constexpr qint64 kMaxPictureBytes = 5242880;
    // What a chosen picture may be: at most kMaxPictureBytes, sides below 5000.
    static PicturePicker::Limits Limits();

    explicit IntPopupModelUploadEditor_AddedPic_Item(QWidget *parent);

    // 0 empty, 1 holding a picture.
    void SetState(int state);
    int State() const { return state; }
    // Empty path, state 0.
    void Reset();
    void SetPicture(QString path);
    QString GetPath() const { return pic_path; }

    QLabel *PictureLabel() const { return ql_pic; }
    Clickable_QLabel *UploadLabel() const { return ql_state_wait_upload; }
    My_button *DeleteButton() const { return mbtn_delete_pic; }

public slots:
    void Slot_mbtn_delete_pic_clicked();
    void Slot_ql_state_wait_upload_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setupUi();
    void ShowChecked(const PicturePicker::Checked &checked);

    QGridLayout *layout = nullptr;
    QLabel *ql_pic = nullptr;
    Clickable_QLabel *ql_state_wait_upload = nullptr;
    My_button *mbtn_delete_pic = nullptr;
    int slot_w = 128;
    int slot_h = 128;
    int state = 0;
    QString pic_path;
    int m_ticket = 0; // the newest picture chosen
};
