#include "widgets/kit/pictures/SelectUploadPic_Custom.h"

#include "app/OffThreadJob.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/pictures/PicturePicker.h"
#include "widgets/kit/pictures/SelectUploadPic_PreviewWidget.h"
#include "widgets/kit/pictures/ShowPhotoDialog.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>

namespace {

const int kBoxWidth = 402;
const int kBoxHeight = 394;

MyButtonAlphaBack *BlueButton(QWidget *parent, const QString &text, int x)
{
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    button->setStyles(".MyButtonAlphaBack{background: rgb(20,150,185);border:1px solid rgb(228,235,241);border-radius: 4px;}",
                      ".MyButtonAlphaBack{background: rgb(20,172,213);border:1px solid rgb(228,235,241);border-radius: 4px;}");
    button->setTextStyle("color: rgb(255,255,255);font:14px;");
    button->setText(text);
    button->setFixedSize(88, 31);
    button->move(x, 20);
    return button;
}

} // namespace

SelectUploadPic_Custom::SelectUploadPic_Custom(QWidget *parent) : QWidget(parent)
{
    m_reset = BlueButton(this, QString::fromUtf8("重置"), 40);
    m_again = BlueButton(this, QString::fromUtf8("重新上传"), 170);

    m_frame = new QWidget(this);
    m_frame->setGeometry(24, 74, kBoxWidth, kBoxHeight);
    ThisWidgetCommon::SetBackgroundBrush(
        m_frame, ThisImageCommon::PixmapOf(QStringLiteral(":images/voqvr/item/v1_160707/bg_image.png")));
    m_frameGrid = new QGridLayout(m_frame);
    ThisWidgetCommon::ZeroGridLayout(m_frameGrid);

    m_picture = new QLabel(m_frame);
    m_picture->setFixedSize(kBoxWidth, kBoxHeight);
    m_picture->setStyleSheet("border:rgb(223,223,223) solid 1px;");
    m_frameGrid->addWidget(m_picture, 0, 0, Qt::AlignCenter);

    m_preview = new SelectUploadPic_PreviewWidget(this);
    m_preview->move(453, 0);

    m_veil = new ShowPhotoDialog(m_picture);
    m_veil->setGeometry(0, 0, kBoxWidth, kBoxHeight);
    m_veil->show();
    m_veil->setGuidesVisible(false);
    m_veil->setRoundHole(false);
    m_veil->setSquare(false);
    m_veil->setVeil(0.5, QColor(203, 203, 203));

    connect(m_reset, &MyButtonAlphaBack::clicked, this, &SelectUploadPic_Custom::Slot_onClickMbtnReset);
    connect(m_again, &MyButtonAlphaBack::clicked, this, &SelectUploadPic_Custom::onClickNativePicBtn);
    connect(m_veil, &ShowPhotoDialog::mouseRelease, this, &SelectUploadPic_Custom::onMouseRelease);
}

PicturePicker::Reading SelectUploadPic_Custom::ShownReading()
{
    return {QSize(kBoxWidth, kBoxHeight), Qt::KeepAspectRatio};
}

void SelectUploadPic_Custom::setPicture(const QString &path,
                                        std::function<void(const PicturePicker::Checked &)> done)
{
    const int ticket = ++m_ticket;
    PicturePicker::CheckOffThread(this, path, ShownReading(), PicturePicker::Limits(),
                                  [this, ticket, done = std::move(done)](const PicturePicker::Checked &checked) {
                                      if (ticket != m_ticket)
                                          return; // a newer picture was asked for meanwhile
                                      if (checked.accepted())
                                          showChecked(checked);
                                      if (done)
                                          done(checked);
                                  });
}

void SelectUploadPic_Custom::showChecked(const PicturePicker::Checked &checked)
{
    if (!checked.accepted())
        return;
    m_read = checked.picture;
    m_fullSize = checked.size;
    m_path = checked.path;
    ShowCurrent();
}

void SelectUploadPic_Custom::ShowCurrent()
{
    // Fitted as the label helper fits a file: aspect ratio kept, smaller
    // pictures enlarged; the picture was read at about this size already.
    const QImage fitted = ThisImageCommon::FitPicture(m_read, kBoxWidth, kBoxHeight, true, true, false);
    if (fitted.isNull())
        return;
    m_shown = QPixmap::fromImage(fitted);
    m_picture->setFixedSize(m_shown.size());
    m_picture->setPixmap(m_shown);
    m_veil->setFixedSize(m_picture->size());
    m_veil->setAreaSize(m_picture->width(), m_picture->height());
    m_veil->resetCutter();
    onMouseRelease();
}

bool SelectUploadPic_Custom::PrepareCrop(const QString &target, CropOrder *order)
{
    if (QFile::exists(target))
        QFile::remove(target);
    const int labelWidth = m_picture->width();
    if (m_read.isNull() || labelWidth <= 0 || !m_fullSize.isValid())
        return false;
    const QRect r = m_veil->cutRect();
    const int scale = m_fullSize.width();
    order->source = m_path;
    order->fullSize = m_fullSize;
    order->part = QRect(r.x() * scale / labelWidth, r.y() * scale / labelWidth, r.width() * scale / labelWidth,
                        r.height() * scale / labelWidth)
                      .intersected(QRect(QPoint(0, 0), m_fullSize));
    order->target = target;
    return !order->part.isEmpty();
}

SelectUploadPic_Custom::CropResult SelectUploadPic_Custom::CutAndSave(const CropOrder &order)
{
    CropResult result;
    // Only the framed part of the full-size pixels, read from the file
    // checked before; a file that changed size since is not read.
    QSize now;
    if (ThisImageCommon::MeasurePicture(order.source, &now) != ThisImageCommon::PictureRead::Decoded
        || now != order.fullSize)
        return result;
    ThisImageCommon::Reading part;
    part.clip = order.part;
    if (ThisImageCommon::ReadPicture(order.source, part, &result.crop) != ThisImageCommon::PictureRead::Decoded)
        return result;
    result.saved = result.crop.save(order.target, nullptr, 100);
    return result;
}

void SelectUploadPic_Custom::TakeCrop(const CropResult &result)
{
    m_crop = QPixmap::fromImage(result.crop);
    m_cropRect = QRect(0, 0, m_crop.width(), m_crop.height());
}

bool SelectUploadPic_Custom::saveCrop(const QString &path)
{
    CropOrder order;
    if (!PrepareCrop(path, &order))
        return false;
    const CropResult result = CutAndSave(order);
    TakeCrop(result);
    return result.saved;
}

void SelectUploadPic_Custom::saveCropOffThread(const QString &path, std::function<void(bool)> done)
{
    CropOrder order;
    if (!PrepareCrop(path, &order)) {
        if (done)
            done(false);
        return;
    }
    OffThreadJob::Run(this, [order] { return CutAndSave(order); },
                      [this, done = std::move(done)](const CropResult &result) {
                          TakeCrop(result);
                          if (done)
                              done(result.saved);
                      });
}

QPixmap SelectUploadPic_Custom::croppedThumbnail() const
{
    return m_crop.scaled(140, 140, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void SelectUploadPic_Custom::Slot_onClickMbtnReset()
{
    // The same picture again, as it was read, with the frame over all of it.
    if (!m_read.isNull())
        ShowCurrent();
}

void SelectUploadPic_Custom::onClickNativePicBtn()
{
    const int ticket = ++m_ticket;
    PicturePicker::Pick(this, ShownReading(), [this, ticket](const PicturePicker::Checked &checked) {
        if (ticket != m_ticket || !checked.accepted())
            return;
        showChecked(checked);
        update();
    });
}

void SelectUploadPic_Custom::onMouseRelease()
{
    m_crop = m_shown.copy(m_veil->cutRect());
    m_preview->setPreview(m_crop);
}

void SelectUploadPic_Custom::resizeEvent(QResizeEvent *)
{
    if (m_read.isNull())
        return;
    m_shown = QPixmap::fromImage(m_read.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    m_picture->setPixmap(m_shown);
    m_veil->setAreaSize(m_picture->width(), m_picture->height());
}

#include "moc_SelectUploadPic_Custom.cpp"
