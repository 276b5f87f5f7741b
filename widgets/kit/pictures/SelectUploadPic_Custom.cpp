#include "widgets/kit/pictures/SelectUploadPic_Custom.h"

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
    ThisWidgetCommon::SetBackgroundBrush(m_frame, QPixmap(":images/voqvr/item/v1_160707/bg_image.png"));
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

void SelectUploadPic_Custom::setPicture(const QString &path)
{
    QPixmap full;
    if (!ThisImageCommon::LoadPicture(path, full))
        return;
    m_full = full;
    m_path = path;
    m_picture->setFixedSize(kBoxWidth, kBoxHeight);
    ThisImageCommon::SetLabelPicture(m_picture, kBoxWidth, kBoxHeight, path, true, true, true, false);
    m_shown = m_picture->pixmap(Qt::ReturnByValue);
    m_veil->setFixedSize(m_picture->size());
    m_veil->setAreaSize(m_picture->width(), m_picture->height());
    m_veil->resetCutter();
    onMouseRelease();
}

bool SelectUploadPic_Custom::saveCrop(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
    const int labelWidth = m_picture->width();
    if (m_full.isNull() || labelWidth <= 0)
        return false;
    const QRect r = m_veil->cutRect();
    const int scale = m_full.width();
    const QRect full(r.x() * scale / labelWidth, r.y() * scale / labelWidth, r.width() * scale / labelWidth,
                     r.height() * scale / labelWidth);
    m_crop = m_full.copy(full);
    m_cropRect = QRect(0, 0, m_crop.width(), m_crop.height());
    return m_crop.save(path, nullptr, 100);
}

QPixmap SelectUploadPic_Custom::croppedThumbnail() const
{
    return m_crop.scaled(140, 140, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void SelectUploadPic_Custom::Slot_onClickMbtnReset()
{
    setPicture(m_path);
}

void SelectUploadPic_Custom::onClickNativePicBtn()
{
    const QString path = PicturePicker::Pick(this);
    if (path.isEmpty())
        return;
    setPicture(path);
    update();
}

void SelectUploadPic_Custom::onMouseRelease()
{
    m_crop = m_shown.copy(m_veil->cutRect());
    m_preview->setPreview(m_crop);
}

void SelectUploadPic_Custom::resizeEvent(QResizeEvent *)
{
    if (m_full.isNull())
        return;
    m_shown = m_full.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_picture->setPixmap(m_shown);
    m_veil->setAreaSize(m_picture->width(), m_picture->height());
}

#include "moc_SelectUploadPic_Custom.cpp"
