/*
 * Shows one panorama in a popup with its picture, a QR code and a link to the browser.
 * Slot_ReloadThisUI takes the panorama from JSON, sets the unsigned view address, starts the
 * picture and resets the code to its small size. The picture comes from the local cache file or,
 * failing that, from a download that ends in Slot_head_pic_loaded. The QR code and the browser
 * link both get their address from SignedViewUrl.
 */
#include "usercenter/panoramas/Form360PanoDetail.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "widgets/kit/avatars/QrcodeGenerate.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// Gap from the QR code to the right and bottom edges of the layer, the same for both code sizes.
const int kCodeMargin = 45;
// Puts the zoom button at x = 720 - 45 + 4 = 679, while the code ends at 675 in either size, so
// the button never has to move.
const int kZoomGap = 4;

} // namespace

Form360PanoDetail::Form360PanoDetail(QWidget *parent) : QWidget(parent), key_name("Form360PanoDetail")
{
    setFixedSize(Width, Height);
    ThisWidgetCommon::SetBackgroundColor(this, 238, 238, 238, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    // The 30 pixels of the band and the 405 of the picture row add up to the popup's fixed height
    // of 435.
    layout->setRowMinimumHeight(0, 30);
    layout->setRowStretch(2, 1);
    auto *band = new QLabel(this);
    band->setFixedHeight(30);
    band->setStyleSheet("background:rgb(20,172,213);");
    layout->addWidget(band, 0, 0);

    label_pic = new Clickable_QLabel(this);
    label_pic->setFixedSize(405, 405);
    // Translucent over the picture, its text and the code on it.
    label_layer = new Clickable_QLabel(this);
    label_layer->setObjectName(QStringLiteral("panoramaLayer"));
    label_layer->setFixedSize(720, 405);
    // The class selector keeps the translucent background and the font off plain QLabel children
    // such as the phone icon.
    label_layer->setStyleSheet("Clickable_QLabel{background:rgba(3,3,3,100);color:rgb(255,255,255);font:18px;}");
    label_layer->setText(QString::fromUtf8("单击打开全景图"));
    label_layer->setAlignment(Qt::AlignCenter);
    label_layer->setCursor(Qt::PointingHandCursor);
    layout->addWidget(label_pic, 2, 0, Qt::AlignCenter);
    // Shares the cell with the picture, so both are centred on the same point; the layer is
    // created later and therefore lies on top.
    layout->addWidget(label_layer, 2, 0, Qt::AlignCenter);

    btn_close = new My_button(2, this);
    btn_close->setImage(":images/voqvr/plugins/VRFrandle/v1/btn_close.png");
    btn_close->move(Width - btn_close->width() - 10, 10);
    btn_close->raise();

    // The zoom button, the phone icon and the code are children of the layer, so their positions
    // are counted from its top left corner.
    mbtn_switch_qrcode = new My_button_Style_B(2, label_layer);
    mbtn_switch_qrcode->setImage(":images/voqvr/360Pano/btn_zoom.png");
    mbtn_switch_qrcode->setState(1);
    // Beside the code's bottom right corner, 4 pixels right of it: at
    // 720 - its width - 25 it covered the code's corner.
    mbtn_switch_qrcode->move(label_layer->width() - kCodeMargin + kZoomGap, 347);
    auto *phone = new QLabel(label_layer);
    phone->setPixmap(ThisImageCommon::PixmapOf(QStringLiteral(":images/voqvr/360Pano/ic_open_in_wx.png")));
    phone->adjustSize();
    phone->move(608, 363);
    qrcode = new QrcodeGenerate(label_layer);
    PlaceCode(SmallCode);

    connect(btn_close, &My_button::clicked, this, &Form360PanoDetail::signal_close_clicked);
    connect(mbtn_switch_qrcode, &My_button::clicked, this, &Form360PanoDetail::slot_mbtn_switch_qrcode_clicked);
    connect(label_layer, &Clickable_QLabel::clicked, this, &Form360PanoDetail::slot_detail_url_clicked);
}

QString Form360PanoDetail::ViewUrl(int id, int type)
{
    const QString path = type == 1 ? QStringLiteral("/qz/view?id=") : QStringLiteral("/pano/worksView?id=");
    return QString::fromStdString(HOST_PANO) + path + QString::number(id);
}

QString Form360PanoDetail::SignedViewUrl() const
{
    // Before the first successful reload the address is empty and is returned without a suffix, so
    // that no link consisting of a suffix alone arises.
    const QString address = view_url.simplified();
    if (address.isEmpty())
        return address;
    // The suffix goes on a copy; view_url stays unsigned, so repeated calls do not pile up
    // suffixes.
    return address + MMSCMibSingleton<VOQvr_360Pano_DataDriver>::instance()->AppendAccessToken();
}

void Form360PanoDetail::PlaceCode(int side)
{
    // The layer's bottom right corner, 45 pixels in each way.
    qrcode->setFixedSize(side, side);
    // On the 720 x 405 layer the small code lands at (602, 287) and the large one at (484, 169).
    // Both end at (675, 360), so the code grows up and to the left. The layer must have its size
    // before this is called.
    qrcode->move(label_layer->width() - side - kCodeMargin, label_layer->height() - side - kCodeMargin);
}

void Form360PanoDetail::SetCodeSize(bool small)
{
    PlaceCode(small ? SmallCode : LargeCode);
    // The text is set again on each size change, which also renews the signature in the code.
    qrcode->setText(SignedViewUrl());
    qrcode->raise();
}

void Form360PanoDetail::Slot_ReloadThisUI(QString key, QString json_text)
{
    // Reloads addressed to another key are ignored without touching the panorama shown.
    if (key != key_name)
        return;
    // Cleared before parsing, so that PanoramaId gives 0 after a text that is no JSON object.
    pano_id = 0;
    Json::Value root;
    if (!ThisJsonCommon::ParseObject(json_text, &root)) {
        LogWarn("Form360PanoDetail: the panorama text is no JSON object");
        return;
    }
    pano_id = ThisJsonCommon::GetInt(root, "id");
    view_url = ViewUrl(pano_id, ThisJsonCommon::GetInt(root, "type"));
    pic_ref_1 = ThisJsonCommon::GetString(root, "thumb");
    pic_ref_2 = pic_ref_1;
    ShowPicture();
    // The button state and the code size must agree: if the state stayed at 2 from the last
    // panorama, the next click would choose small again and seem to do nothing.
    mbtn_switch_qrcode->setState(1);
    SetCodeSize(true);
}

void Form360PanoDetail::ShowPicture()
{
    const QString first = PictureCacheFile::LocalPath(pic_ref_1);
    // An address whose copy would lie outside the picture folder is not fetched.
    if (first.isEmpty()) {
        ThisImageCommon::NewPictureRequest(label_pic);
        label_pic->clear();
        return;
    }
    // Set before the file is shown or fetched, since Slot_head_pic_loaded compares the finished
    // download with it.
    expected_path = first;
    pic_ref_2 = pic_ref_1;
    // The worker that reads the cache file finds whether it is there (and
    // whole); when it is not, it is fetched.
    PictureCacheFile::ShowFitted(label_pic, label_pic->width(), label_pic->height(), first,
                                 LabelPictureLoader::Fitted(false, false, false), [this] { FetchPicture(); });
}

void Form360PanoDetail::FetchPicture()
{
    // The QPointer turns null when the downloader is destroyed, and then a new one is made.
    // Connecting just at creation keeps a reused downloader from calling the slot twice per
    // picture.
    if (!pic_loader) {
        pic_loader = PictureCacheFile::NewDownloader(this);
        connect(pic_loader.data(), &UtilityLoopDownloader::Signal_one_pic_download_finished, this,
                &Form360PanoDetail::Slot_head_pic_loaded);
    }
    PictureCacheFile::Fetch(pic_loader, pic_ref_1);
}

void Form360PanoDetail::ShowPictureFile(const QString &path)
{
    // Read and decoded off the GUI thread; what shows stays until it comes.
    LabelPictureLoader::Show(label_pic, label_pic->width(), label_pic->height(), path,
                             LabelPictureLoader::Fitted(false, false, false));
}

void Form360PanoDetail::Slot_head_pic_loaded(QString path)
{
    // A download that finishes after another panorama was loaded carries the old path and is
    // dropped, so it cannot replace the newer picture.
    if (path != expected_path) {
        DebugStream() << "Form360PanoDetail::Slot_head_pic_loaded=" << "NOT MATCH!!!";
        return;
    }
    ShowPictureFile(path);
    PictureCacheFile::Release(pic_loader);
}

void Form360PanoDetail::slot_btn_window_close_clicked()
{
    // Emits the same signal that the close button is connected to directly.
    emit signal_close_clicked();
}

void Form360PanoDetail::slot_mbtn_switch_qrcode_clicked()
{
    // State 1 goes with the small code and 2 with the large one; a state other than 2 counts as
    // small, so the click enlarges.
    const bool toLarge = mbtn_switch_qrcode->state() != 2;
    mbtn_switch_qrcode->setState(toLarge ? 2 : 1);
    SetCodeSize(!toLarge);
}

void Form360PanoDetail::slot_detail_url_clicked()
{
    ThisWidgetCommon::OpenUrl(SignedViewUrl());
}
