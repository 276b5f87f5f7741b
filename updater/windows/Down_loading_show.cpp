#include "updater/windows/Down_loading_show.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "updater/windows/PK_Schedule.h"
#include "widgets/kit/buttons/My_button.h"

#include <QBitmap>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>

namespace {

QString PercentText(int percent)
{
    return QStringLiteral("<font color='#ffffff' style=' font-weight:600; font-size:12px; '>%1%</font>").arg(percent);
}

} // namespace

Down_loading_show::Down_loading_show()
{
    SetUpWindow(QSize(400, 150));

    // The picture shapes the window (its transparency) and paints it.
    const QPixmap background = KeptPictures::Pixmap(QStringLiteral(":/images/bg_downloading.png"));
    if (!background.isNull())
        setMask(background.mask());
    ThisWidgetCommon::SetBackgroundPixmap(this, QStringLiteral(":/images/bg_downloading.png"), 0, false);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
    fadeIn->setDuration(1000);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->start();

    m_percent = new QLabel(this);
    m_percent->setGeometry(320, 89, 200, 16);
    m_percent->setText(PercentText(0));

    m_bar = new PK_Schedule(this, 380, 11);
    m_bar->move(0, 70);

    m_back = new My_button(3, this);
    m_back->setImage(QStringLiteral(":/images/btn_back_ht.png"));
    m_back->move(330, 0);

    connect(m_back, &My_button::clicked, this, &Down_loading_show::slot_showover);
}

void Down_loading_show::SetPercent(int percent)
{
    m_percent->setText(PercentText(percent));
    m_bar->SetValue(percent);
}

void Down_loading_show::slot_showover()
{
    hide();
}
