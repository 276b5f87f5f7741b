/*
 * Lets the user frame part of a picture and hands the result back as a file. ChoosePicture takes a
 * path from the file dialog to m_chooser, and the overlay is shown only once the chooser's check
 * has been settled as good. OK then saves the crop in the background, and
 * Signal_SelectImageChanged carries its path and crop rectangle after the save has succeeded.
 * ShowCropIn keeps no state of the overlay: it is static and marks the target label itself, so
 * that late results can be told apart.
 */
#include "usercenter/materials/FormUserUploadMat_V3_ImageHandler.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/pictures/SelectUploadPic_Custom.h"

#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVariant>

#include <limits>

namespace {

// Builds the look that OK and Cancel share, so the two differ only in colours and text. The style
// strings passed in select on ".MyButtonAlphaBack"; in Qt style sheets the leading dot matches
// that exact class and not its subclasses.
MyButtonAlphaBack *ImageButton(QWidget *parent, const QString &enter, const QString &leave, const QString &textStyle,
                              const QString &text)
{
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    button->setStyles(enter, leave);
    button->setTextStyle(textStyle);
    button->setText(text);
    button->setFixedSize(135, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

FormUserUploadMat_V3_ImageHandler::FormUserUploadMat_V3_ImageHandler(QWidget *parent) : SelectUploadPicWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(line, 228, 235, 241, 0);
    m_grid->addWidget(line, 1, 0);

    m_ok = ImageButton(this,
                      ".MyButtonAlphaBack{background: rgb(20,150,185);border:1px solid rgb(228,235,241);border-radius: 4px;}",
                      ".MyButtonAlphaBack{background: rgb(20,172,213);border:1px solid rgb(228,235,241);border-radius: 4px;}",
                      "color: rgb(255,255,255);font:14px;", QString::fromUtf8("确定"));
    m_cancel = ImageButton(this,
                          ".MyButtonAlphaBack{background: rgb(250,250,250);border:1px solid rgb(228,235,241);border-radius: 4px;}",
                          ".MyButtonAlphaBack{background: rgb(255,255,255);border:1px solid rgb(228,235,241);border-radius: 4px;}",
                          "color: rgb(118,118,118);font:14px;", QString::fromUtf8("取消"));
    // Fixed places: Cancel covers x 251 to 385 and OK 462 to 596, both 40 high from y 524. Unlike
    // the close button they are not moved in resizeEvent.
    m_ok->move(462, 524);
    m_cancel->move(251, 524);
    m_close = new My_button(1, this);
    m_close->setImage(":images/voqvr/item/v1_160707/btn_close.png");
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->raise();

    connect(m_close, &My_button::clicked, this, &FormUserUploadMat_V3_ImageHandler::Slot_Close);
    connect(m_cancel, &MyButtonAlphaBack::clicked, this, &FormUserUploadMat_V3_ImageHandler::Slot_Close);
    connect(m_ok, &MyButtonAlphaBack::clicked, this, &FormUserUploadMat_V3_ImageHandler::Slot_MbtnOkClicked);
}

QString FormUserUploadMat_V3_ImageHandler::CropFolder()
{
    return MMSCMibSingleton<AppPaths>::instance()->GetDataDir() + "HeadImage/upTmp/";
}

void FormUserUploadMat_V3_ImageHandler::ChoosePicture(QWidget *form)
{
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    const QString file = MessageAsker::PickOpenFile(form, QString::fromUtf8("选择图片文件"), paths->GetLastDialogDir(),
                                                    "Images (*.jpg *.jpeg *.png *.bmp)");
    // An empty path means the dialog was cancelled; leaving here keeps the remembered folder and
    // the current picture as they were.
    if (file.isEmpty())
        return;
    paths->SetLastDialogDir(file);
    // The answer comes through a callback, so the overlay must not be shown before it. Texts is a
    // local copy, which limits the changed wording to this chooser. Settle returning false ends
    // the pick with the overlay's visibility unchanged.
    m_chooser->setPicture(file, [this](const PicturePicker::Checked &checked) {
        PicturePicker::Texts texts = PicturePicker::ChooserTexts();
        texts.notAPicture = QString::fromUtf8("请选择有效的材质图片文件");
        if (!PicturePicker::Settle(checked, texts))
            return;
        show();
        raise();
    });
}

void FormUserUploadMat_V3_ImageHandler::ShowCropIn(QLabel *box, int side, const QString &path)
{
    // Only the newest crop lands in the box.
    box->setProperty("voq_shown_crop", path);
    // A crop this program wrote: any size.
    const PicturePicker::Limits ours(std::numeric_limits<qint64>::max(), std::numeric_limits<int>::max());
    // The label may be deleted while the file is still being read. QPointer turns null in that
    // case, where a plain pointer would dangle.
    const QPointer<QLabel> target(box);
    PicturePicker::CheckOffThread(box, path, {QSize(side, side), Qt::KeepAspectRatio}, ours,
                                  [target, side, path](const PicturePicker::Checked &checked) {
                                      // Results can arrive out of order. If crop A is asked for
                                      // and then crop B, the property holds B's path, so a late A
                                      // is dropped and cannot cover B.
                                      if (!target || target->property("voq_shown_crop").toString() != path)
                                          return;
                                      // A refused file is logged, and the box keeps what it was
                                      // showing.
                                      if (!checked.accepted()) {
                                          LogWarn("FormUserUploadMat_V3_ImageHandler: the crop cannot be shown: "
                                                  + checked.why);
                                          return;
                                      }
                                      // The picture travels as a QImage and becomes a QPixmap only
                                      // here, because pixmaps and labels belong to the GUI thread.
                                      target->setPixmap(QPixmap::fromImage(ThisImageCommon::FitPicture(
                                          checked.picture, side, side, true, true, false)));
                                  });
}

void FormUserUploadMat_V3_ImageHandler::Slot_Close()
{
    // Hiding keeps the object and emits nothing, so a cancelled choice leaves the form's earlier
    // picture alone.
    hide();
}

void FormUserUploadMat_V3_ImageHandler::Slot_MbtnOkClicked()
{
    const QString folder = CropFolder();
    // Creates missing parent folders too, and succeeds when the folder is already there. It has to
    // come before the save, which writes into it.
    QDir().mkpath(folder);
    const QString path = folder + QDateTime::currentDateTime().toString("yyyyMMddhhmmss") + ".jpg";
    // The full-size part is read and written off the GUI thread; OK
    // stays off until it is done.
    m_ok->setEnabled(false);
    m_chooser->saveCropOffThread(path, [this, path](bool saved) {
        // Switched back on before the result is looked at, so that a failed save also leaves OK
        // ready for another try.
        m_ok->setEnabled(true);
        if (!saved) {
            // Nothing usable was written: the form keeps its earlier picture.
            LogWarn("FormUserUploadMat_V3_ImageHandler::Slot_MbtnOkClicked:the crop was not saved to " + path);
            MMSCMibSingleton<UiDriverManager>::instance()->Slot_show_msg_notice_for_mat(
                QString::fromUtf8("请选择有效的材质图片文件"), false);
            return;
        }
        // Emitted after the file is written, so a receiver can open the path at once. On failure
        // the overlay stays open instead.
        emit Signal_SelectImageChanged(path, m_chooser->GetCropRect());
        hide();
    });
}

void FormUserUploadMat_V3_ImageHandler::resizeEvent(QResizeEvent *event)
{
    // The close button is in no layout, so it is put back 10 pixels from the right edge on each
    // resize. With a width of 700 and a button 30 wide, x is 700 - 30 - 10 = 660.
    SelectUploadPicWidget::resizeEvent(event);
    m_close->move(width() - m_close->width() - 10, 10);
}
