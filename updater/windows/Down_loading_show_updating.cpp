#include "updater/windows/Down_loading_show_updating.h"

#include "app/helpers/KeptPictures.h"
#include "updater/windows/Down_loading_show_updating_slider.h"
#include "updater/windows/UpdaterPageHeader.h"
#include "widgets/kit/buttons/My_button.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

namespace {

const int kBarLength = 420;

} // namespace

Down_loading_show_updating::Down_loading_show_updating(QWidget *parent) : QWidget(parent)
{
    m_close = AddUpdaterPageHeader(this, QStringLiteral("正在更新"));

    m_logo = new QLabel(this);
    m_logo->setPixmap(KeptPictures::Pixmap(QStringLiteral(":images/new/btn_logo.png")));
    m_logo->setGeometry((kUpdaterPageWidth - 80) / 2, 60, 80, 90);

    m_text = new QLabel(QStringLiteral("正在更新..."), this);
    m_text->setStyleSheet(QStringLiteral("color:rgb(230,230,230);font:12px;"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setGeometry(0, 165, kUpdaterPageWidth, 20);

    m_bar = new QProgressBar(this);
    m_bar->setFixedSize(kBarLength, 10);
    m_bar->setTextVisible(false);
    m_bar->setStyleSheet(QStringLiteral(
        "QProgressBar{border:0px solid rgb(20,172,213);border-radius:0px;background:rgb(119,119,119);"
        "text-align:center;color:white;font:14px;}QProgressBar::chunk {background:rgb(20,172,213);}"));
    m_bar->setValue(0);
    m_bar->move((kUpdaterPageWidth - kBarLength) / 2, 256);

    m_bubble = new Down_loading_show_updating_slider(this);
    m_bubble->move(15, 224);
}

void Down_loading_show_updating::SetValue(int percent)
{
    m_bar->setValue(percent);
    m_bubble->SetText(QStringLiteral("%1%").arg(percent));
    m_bubble->move(percent * kBarLength / 100 + 15, 224);
}
