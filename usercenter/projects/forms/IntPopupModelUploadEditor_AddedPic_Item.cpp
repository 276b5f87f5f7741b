#include "usercenter/projects/forms/IntPopupModelUploadEditor_AddedPic_Item.h"

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

IntPopupModelUploadEditor_AddedPic_Item::IntPopupModelUploadEditor_AddedPic_Item(QWidget *parent)
    : MyHttpPicQlabel(parent)
{
    setupUi();
    Reset();
}

void IntPopupModelUploadEditor_AddedPic_Item::setupUi()
{
    setFixedSize(slot_w, slot_h);
    ThisWidgetCommon::SetBackgroundColor(this, 238, 238, 238, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(1, 0);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 0);
    layout->setColumnStretch(2, 1);

    ql_pic = new QLabel(this);
    ql_pic->setFixedSize(113, 113);
    layout->addWidget(ql_pic, 1, 1);

    ql_state_wait_upload = new Clickable_QLabel(this);
    ql_state_wait_upload->setAlignment(Qt::AlignCenter);
    ql_state_wait_upload->setStyleSheet(".Clickable_QLabel{background:rgb(143,157,165);border:1px solid "
                                        "rgb(253,253,253);border-radius:3px;color:rgb(28,40,50);font: 12px;}");
    ql_state_wait_upload->setFixedSize(75, 28);
    ql_state_wait_upload->setText(QStringLiteral("点击上传"));
    layout->addWidget(ql_state_wait_upload, 1, 1, Qt::AlignCenter);

    mbtn_delete_pic = new My_button(1, this);
    mbtn_delete_pic->setImage(":images/voqvr/item/v1_160707/btn_close_2.png");
    mbtn_delete_pic->move(slot_w - 22, 0);
    mbtn_delete_pic->raise();

    connect(ql_state_wait_upload, &Clickable_QLabel::clicked, this,
            &IntPopupModelUploadEditor_AddedPic_Item::Slot_ql_state_wait_upload_clicked);
    connect(mbtn_delete_pic, &My_button::clicked, this,
            &IntPopupModelUploadEditor_AddedPic_Item::Slot_mbtn_delete_pic_clicked);
}

void IntPopupModelUploadEditor_AddedPic_Item::SetState(int value)
{
    state = value;
    if (state == 0) {
        ql_pic->hide();
        mbtn_delete_pic->hide();
        ql_state_wait_upload->show();
        return;
    }
    ql_pic->show();
    ql_state_wait_upload->hide();
}

void IntPopupModelUploadEditor_AddedPic_Item::Reset()
{
    ++m_ticket; // a picture still being checked does not land after this
    ThisImageCommon::NewPictureRequest(ql_pic); // nor one still being read
    ql_pic->clear();
    pic_path.clear();
    SetState(0);
}

void IntPopupModelUploadEditor_AddedPic_Item::SetPicture(QString path)
{
    pic_path = path;
    // A saved plan's picture file: read and decoded on the job pool, shown
    // when it comes back (the slot shows nothing meanwhile).
    ql_pic->clear();
    LabelPictureLoader::Show(ql_pic, ql_pic->width(), ql_pic->height(), path, LabelPictureLoader::Square());
    SetState(1);
}

void IntPopupModelUploadEditor_AddedPic_Item::enterEvent(QEvent *)
{
    if (state == 1) {
        mbtn_delete_pic->show();
        mbtn_delete_pic->raise();
    }
}

void IntPopupModelUploadEditor_AddedPic_Item::leaveEvent(QEvent *)
{
    mbtn_delete_pic->hide();
}

void IntPopupModelUploadEditor_AddedPic_Item::Slot_mbtn_delete_pic_clicked()
{
    Reset();
    pic_path = QStringLiteral("del");
    clear();
}

PicturePicker::Limits IntPopupModelUploadEditor_AddedPic_Item::Limits()
{
    return PicturePicker::Limits(kMaxPictureBytes);
}

void IntPopupModelUploadEditor_AddedPic_Item::Slot_ql_state_wait_upload_clicked()
{
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    const QString file = MessageAsker::PickOpenFile(this, QStringLiteral("选择图片文件"), paths->GetLastDialogDir(),
                                                    QStringLiteral("Images (*.jpg *.jpeg *.png )"));
    if (file.isEmpty())
        return;
    // Checked, and read at the slot's size, off the GUI thread; the slot
    // keeps nothing until the picture has passed.
    const int ticket = ++m_ticket;
    const PicturePicker::Reading reading{ql_pic->size(), Qt::KeepAspectRatioByExpanding};
    PicturePicker::CheckOffThread(this, file, reading, Limits(), [this, ticket](const PicturePicker::Checked &checked) {
        if (ticket != m_ticket)
            return;
        const PicturePicker::Texts texts{QStringLiteral("温馨提示"), QStringLiteral("图片不能大于5M;"),
                                         QStringLiteral("图片的宽和高须小于5000像素;"),
                                         QStringLiteral("所选文件不是有效的图片;")};
        if (!PicturePicker::Settle(checked, texts, Limits()))
            return;
        MMSCMibSingleton<AppPaths>::instance()->SetLastDialogDir(checked.path);
        ShowChecked(checked);
    });
}

void IntPopupModelUploadEditor_AddedPic_Item::ShowChecked(const PicturePicker::Checked &checked)
{
    // The centred square of the picture, read already at about the slot's
    // size; a saved plan's picture still being read does not replace it.
    ThisImageCommon::NewPictureRequest(ql_pic);
    ql_pic->setPixmap(
        QPixmap::fromImage(ThisImageCommon::CentredSquare(checked.picture, ql_pic->width(), ql_pic->height())));
    pic_path = checked.path;
    SetState(1);
}
