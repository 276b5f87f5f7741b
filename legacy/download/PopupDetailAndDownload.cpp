#include "legacy/download/PopupDetailAndDownload.h"

#include "data/session/Cache_DataDriver.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/download/UiDownloadItem_UE4.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QUrl>

namespace {

UiDriverManager *Hub()
{
    return MMSCMibSingleton<UiDriverManager>::instance();
}

} // namespace

PopupDetailAndDownload::PopupDetailAndDownload(QWidget *parent) : QWidget(parent)
{
    setFixedSize(560, 400);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_name = new QLabel(this);
    m_name->setGeometry(15, 10, 480, 24);
    m_name->setStyleSheet("color:rgb(51,51,51);font:bold 15px;");
    m_btnClose = new My_button(2, this);
    m_btnClose->setImage(":/images/voq/main/btn_delete_skp.png");
    m_btnClose->setHintText(QString::fromUtf8("关闭"));
    m_btnClose->move(width() - m_btnClose->width() - 8, 6);
    m_picture = new QLabel(this);
    m_picture->setGeometry(15, 44, 420, 315);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet("background:rgb(238,241,244);");
    m_warning = new QLabel(this);
    m_warning->setGeometry(15, 366, 530, 24);
    m_warning->setStyleSheet("color:rgb(220,60,60);font:13px;");

    m_items[0] = new UiDownloadItem(this, 1);
    m_items[1] = new UiDownloadItem(this, 2);
    m_items[2] = new UiDownloadItem_UE4(this);
    for (int i = 0; i < 3; ++i) {
        m_items[i]->move(458, 44 + i * 100);
        connect(m_items[i], &UiDownloadItem::signal_this_clicked, this,
                &PopupDetailAndDownload::slot_download_requested);
        connect(m_items[i], &UiDownloadItem::signal_show_warning, this, &PopupDetailAndDownload::slot_show_warning);
    }
    connect(m_btnClose, &My_button::clicked, this, &PopupDetailAndDownload::signal_close_clicked);
    Hub()->RegisterUi(this, UiDriverManager::UiDetailPopup);
}

void PopupDetailAndDownload::ShowDetail(const QString &picture, const QString &name)
{
    show();
    m_name->setText(name);
    if (picture == m_pictureShown)
        return;
    m_pictureShown = picture;
    QString path = picture;
    if (QUrl(picture).scheme().startsWith(QLatin1String("http")))
        path = Hub()->GetPicCachePathFromUrl(picture);
    const QPixmap pixmap(path);
    if (pixmap.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QString::fromUtf8("暂无图片"));
        return;
    }
    m_picture->setPixmap(pixmap.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PopupDetailAndDownload::ShowItem(const ShowItemDataModel &item)
{
    ShowItemDataModel record = MMSCMibSingleton<Cache_DataDriver>::instance()->GetShowItem(item.Get_Id());
    if (record.Get_Id() != item.Get_Id())
        record = item;
    m_warning->clear();
    for (UiDownloadItem *tile : m_items)
        tile->SetData(record.Get_Id(), record);
    ShowDetail(item.Get_BigThumb(), item.Get_Name());
}

QString PopupDetailAndDownload::Name() const
{
    return m_name->text();
}

QString PopupDetailAndDownload::Warning() const
{
    return m_warning->text();
}

void PopupDetailAndDownload::slot_download_requested(int id, int type, QString url)
{
    Hub()->Slot_DownloadSkpFile(398, id, url, type);
}

void PopupDetailAndDownload::slot_show_warning(QString text)
{
    m_warning->setText(text);
}
