#include "shell/FormIntroduceFrandleV1.h"

#include "app/ServerConfig.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "engine/VRFrandle_Caller.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>

namespace {

const char kPictures[] = ":images/voqvr/plugins/VRFrandle/v1/";

QString Picture(const char *name)
{
    return QString::fromLatin1(kPictures) + QLatin1String(name);
}

// A plain widget showing a picture at the picture's size.
QWidget *PictureWidget(QWidget *parent, const char *name, int x, int y)
{
    auto *widget = new QWidget(parent);
    ThisWidgetCommon::SetBackgroundPixmap(widget, Picture(name), 0, true);
    widget->move(x, y);
    return widget;
}

My_button *Button(QWidget *parent, int frames, const char *name, int x, int y)
{
    auto *button = new My_button(frames, parent);
    button->setImage(Picture(name));
    if (x >= 0)
        button->move(x, y);
    return button;
}

} // namespace

FormIntroduceFrandleV1::FormIntroduceFrandleV1(QWidget *parent)
    : FormMyDialogBase(990, 658, parent)
{
    m_keyName = QStringLiteral("FormIntroduceFrandle");
    setupUi();
}

QString FormIntroduceFrandleV1::VideoUrl()
{
    QString server = MMSCMibSingleton<VRFrandle_Caller>::instance()->GetServerAddress();
    if (!server.endsWith(QLatin1Char('/')))
        server += QLatin1Char('/');
    return server + QStringLiteral("open/intro/video/1");
}

QString FormIntroduceFrandleV1::WebsiteUrl()
{
    return QString::fromStdString(URL_MAKER_CU);
}

void FormIntroduceFrandleV1::setupUi()
{
    setFixedSize(m_width, m_height);
    ThisWidgetCommon::SetBackgroundColor(this, 30, 30, 30, 0);
    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setRowStretch(0, 0);
    grid->setRowMinimumHeight(0, 40);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 0);
    grid->setRowMinimumHeight(2, 190);

    auto *bar = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(bar, Picture("bg_bar.png"), 0, false);
    PictureWidget(bar, "ic_logo.png", 25, 9);
    btnClose = Button(bar, 2, "btn_close.png", 969, 15);
    btnClose->raise();
    connect(btnClose, &My_button::clicked, this, &FormMyDialogBase::signal_close_clicked);
    grid->addWidget(bar, 0, 0);

    btnFlash = Button(this, 1, "bg_flash.png", -1, -1);
    connect(btnFlash, &My_button::clicked, this, &FormIntroduceFrandleV1::slot_btn_window_close_clicked);
    grid->addWidget(btnFlash, 1, 0);

    auto *bottom = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColor(bottom, 30, 30, 30, 0);
    btnDownNow = Button(bottom, 2, "btn_down_now.png", 404, 89);
    connect(btnDownNow, &My_button::clicked, this, &FormIntroduceFrandleV1::slot_btn_down_now_clicked);
    btnWebsite = Button(bottom, 1, "btn_offical_website.png", 708, 29);
    connect(btnWebsite, &My_button::clicked, this, &FormIntroduceFrandleV1::slot_btn_window_mbtn_ok_clicked);
    PictureWidget(bottom, "ic_txt.png", 293, 29);
    PictureWidget(bottom, "ic_txt_1.png", 296, 61);
    grid->addWidget(bottom, 2, 0);
}

void FormIntroduceFrandleV1::reloadUi()
{
}

void FormIntroduceFrandleV1::onOkClicked()
{
}

void FormIntroduceFrandleV1::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    Q_UNUSED(str_json);
    if (ui_key_name == m_keyName)
        reloadUi();
}

void FormIntroduceFrandleV1::slot_btn_window_close_clicked()
{
    ThisWidgetCommon::OpenUrl(VideoUrl());
}

void FormIntroduceFrandleV1::slot_btn_window_mbtn_ok_clicked()
{
    ThisWidgetCommon::OpenUrl(WebsiteUrl());
}

void FormIntroduceFrandleV1::slot_btn_down_now_clicked()
{
    emit signal_close_clicked();
    MMSCMibSingleton<VRFrandle_Caller>::instance()->DownloadAndInstall();
}
