#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class Clickable_QLabel;
class My_button;
class My_button_Style_B;
class QGridLayout;
class QrcodeGenerate;
class UtilityLoopDownloader;

// The popup "Form360PanoDetail": one panorama of the user, its picture under
// a layer that says "单击打开全景图", a QR code of its signed view address
// (73 or 191 pixels, switched by the zoom button) and a close button. A click
// on the layer opens the signed address in the browser. The address is
// signed anew at every use with the panorama driver's own suffix.
class Form360PanoDetail : public QWidget
{
    Q_OBJECT

public:
    enum { Width = 720, Height = 435, SmallCode = 73, LargeCode = 191 };

    explicit Form360PanoDetail(QWidget *parent);

    // The view address with the signing suffix (empty while there is none).
    QString SignedViewUrl() const;
    // The view address of a panorama of the type: "/qz/view?id=" for type 1,
    // "/pano/worksView?id=" for every other.
    static QString ViewUrl(int id, int type);
    void SetCodeSize(bool small);

    int PanoramaId() const { return pano_id; }
    QString ViewAddress() const { return view_url; }
    QrcodeGenerate *Code() const { return qrcode; }
    My_button_Style_B *ZoomButton() const { return mbtn_switch_qrcode; }
    Clickable_QLabel *Layer() const { return label_layer; }
    Clickable_QLabel *Picture() const { return label_pic; }
    My_button *CloseButton() const { return btn_close; }
    UtilityLoopDownloader *Downloader() const { return pic_loader; }
    QString ExpectedPicturePath() const { return expected_path; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString key, QString json_text);
    void slot_btn_window_close_clicked();
    void slot_mbtn_switch_qrcode_clicked();
    void slot_detail_url_clicked();
    void Slot_head_pic_loaded(QString path);

private:
    void ShowPicture();
    void FetchPicture();
    void ShowPictureFile(const QString &path);
    // The code at side x side in the layer's bottom right corner.
    void PlaceCode(int side);

    QGridLayout *layout = nullptr;
    My_button *btn_close = nullptr;
    Clickable_QLabel *label_pic = nullptr;
    QrcodeGenerate *qrcode = nullptr;
    Clickable_QLabel *label_layer = nullptr;
    My_button_Style_B *mbtn_switch_qrcode = nullptr;
    int pano_id = 0;
    QString view_url;
    QString expected_path;
    QString pic_ref_1;
    QString pic_ref_2;
    QString key_name;
    QPointer<UtilityLoopDownloader> pic_loader;
};
