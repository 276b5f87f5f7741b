#include "widgets/kit/pictures/CustomAvatar.h"

#include "app/helpers/ThisImageCommon.h"
#include "widgets/kit/pictures/PicturePicker.h"
#include "widgets/kit/pictures/PreviewWidget.h"
#include "widgets/kit/pictures/ShowPhotoDialog.h"

#include <QLabel>

#include <algorithm>
#include <QPushButton>

CustomAvatar::CustomAvatar(QWidget *parent) : QWidget(parent)
{
    m_choose = new QPushButton(QString::fromUtf8("选择照片..."), this);
    m_choose->setStyleSheet("QPushButton {border:1px solid gray; border-radius:3px;color:rgb(23,23,23);font:14px;}");
    m_choose->setGeometry(10, 3, 80, 25);
    m_hint = new QLabel(QString::fromUtf8("（说明：鼠标移到蓝色边框上，可缩放选图范围。）"), this);
    m_hint->setStyleSheet("color:rgb(23,23,23);font: 14px;");
    m_hint->setGeometry(130, 3, 380, 25);
    m_picture = new QLabel(this);
    m_picture->setStyleSheet("border:rgb(223,223,223) solid 1px;");
    m_preview = new PreviewWidget(this);
    m_veil = new ShowPhotoDialog(m_picture);
    m_veil->show();
    showDefaultPicture();
    connect(m_choose, &QPushButton::clicked, this, &CustomAvatar::onClickNativePicBtn);
    connect(m_veil, &ShowPhotoDialog::mouseRelease, this, &CustomAvatar::onMouseRelease);
}

QRect CustomAvatar::pictureRect() const
{
    if (m_full.isNull() || m_fullSize.height() <= 0)
        return QRect(10, 30, 0, 0);
    const float r = float(m_fullSize.width()) / float(m_fullSize.height());
    float w = m_fullSize.width(), h = m_fullSize.height();
    if (width() - 140 <= w) {
        w = width() - 140;
        h = w / r;
    }
    if (height() - 46 <= h) {
        h = height() - 46;
        w = r * h;
    }
    return QRect(10, 30, std::max(0, int(w)), std::max(0, int(h)));
}

void CustomAvatar::ShowFullPicture()
{
    const QRect place = pictureRect();
    // Built before the form lays it out, the chooser has no room yet: the
    // first real size frames the picture afresh.
    m_placed = place.width() > 0 && place.height() > 0;
    m_picture->setGeometry(place);
    m_shown = m_full.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_picture->setPixmap(m_shown);
    m_veil->setAreaSize(m_picture->width(), m_picture->height());
    m_veil->resetCutter();
    onMouseRelease();
    update();
}

void CustomAvatar::showDefaultPicture()
{
    m_full = ThisImageCommon::PixmapOf(QStringLiteral(":images/voqvr/other/bg_no_pic.png"));
    m_fullSize = m_full.size();
    ShowFullPicture();
}

void CustomAvatar::Forget()
{
    ++m_ticket;
    m_path.clear();
    showDefaultPicture();
}

QPixmap CustomAvatar::croppedThumbnail() const
{
    return m_crop.scaled(140, 140, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CustomAvatar::onClickNativePicBtn()
{
    // Read no larger than the room the picture can have here; its own size
    // still places it.
    const PicturePicker::Reading reading{QSize(width() - 140, height() - 46), Qt::KeepAspectRatio};
    const int ticket = ++m_ticket;
    PicturePicker::Pick(this, reading, [this, ticket](const PicturePicker::Checked &checked) {
        if (ticket != m_ticket || !checked.accepted())
            return;
        m_path = checked.path;
        m_full = QPixmap::fromImage(checked.picture);
        m_fullSize = checked.size;
        ShowFullPicture();
    });
}

void CustomAvatar::onMouseRelease()
{
    m_crop = m_shown.copy(m_veil->cutRect());
    m_preview->setPicture(m_crop);
}

void CustomAvatar::resizeEvent(QResizeEvent *)
{
    m_preview->setGeometry(width() - 100, 0, 100, height() - 100);
    if (!m_placed) {
        ShowFullPicture();
        return;
    }
    m_picture->setGeometry(pictureRect());
    m_shown = m_full.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_picture->setPixmap(m_shown);
    m_veil->setAreaSize(m_picture->width(), m_picture->height());
}

#include "moc_CustomAvatar.cpp"
