#include "widgets/kit/loading/UiLoadingMask.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/UiHub.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QTimer>

namespace {
const char *const kIdleText = "loading...";
// A frame of a 60 Hz screen.
const int kFirstPaintMs = 16;
}

UiLoadingMask::UiLoadingMask(QWidget *parent) : QWidget(parent), m_parent(parent)
{
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 50, 50, 50, 50, 0);

    m_animation = new QLabel(this);
    m_movie = KeptPictures::Movie(QStringLiteral(":/images/control_common/waiting_3.gif"), this);
    m_animation->setMovie(m_movie);

    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);  // error texts carry the server's message
    m_text->setStyleSheet("color:rgb(51,51,51);font:bold 12px;");
    m_text->setText(QString::fromUtf8("skp文件下载中..."));

    m_firstPaint = new QTimer(this);
    m_firstPaint->setSingleShot(true);
    m_firstPaint->setTimerType(Qt::PreciseTimer);
    m_firstPaint->setInterval(kFirstPaintMs);
    connect(m_firstPaint, &QTimer::timeout, this, &UiLoadingMask::LetPaint);

    m_close = new My_button_Style_B(2, this);
    m_close->setImage(":images/voq/common/btn_close_window_2.png");
    m_close->setState(2);
    m_close->setToolTip(QString::fromUtf8("关闭错误提示"));
    m_close->hide();

    m_outer = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outer);
    for (int i : {0, 2}) {
        m_outer->setColumnStretch(i, 1);
        m_outer->setRowStretch(i, 1);
    }
    m_outer->setColumnStretch(1, 0);
    m_outer->setRowStretch(1, 0);
    m_inner = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_inner);
    m_outer->addLayout(m_inner, 1, 1, Qt::AlignCenter);
    m_inner->addWidget(m_animation, 0, 0, Qt::AlignCenter);
    m_inner->addWidget(m_text, 1, 0, Qt::AlignCenter);
    m_inner->addWidget(m_close, 2, 0, Qt::AlignCenter);

    connect(m_close, &My_button::clicked, this, &UiLoadingMask::slot_click_btn_error_close);
    hide();
    UiHub::Instance()->RegisterUi(this, UiHub::UiLoadingMask);
}

void UiLoadingMask::ShowVeil()
{
    if (isHidden()) {
        // Shown at once, painted from a frame of the screen later on: a load
        // that ends before (a page of a quick server) takes the veil away
        // before it was ever painted, and the whole window beneath it is not
        // painted twice for a veil no screen would have shown.
        setUpdatesEnabled(false);
        show();
        m_unpainted = true;
        m_firstPaint->start();
    }
    m_movie->start();
}

void UiLoadingMask::HideVeil()
{
    // Hidden before its first paint, it leaves nothing beneath to repaint.
    hide();
    LetPaint();
    m_movie->stop();
}

void UiLoadingMask::LetPaint()
{
    m_firstPaint->stop();
    if (!m_unpainted)
        return;
    m_unpainted = false;
    setUpdatesEnabled(true);
}

void UiLoadingMask::slot_turn_on_mask(bool on, QString text)
{
    if (on) {
        m_text->setText(text);
        ShowVeil();
        return;
    }
    HideVeil();
}

void UiLoadingMask::slot_turn_on_mask(bool on)
{
    slot_turn_on_mask(on, kIdleText);
}

void UiLoadingMask::slot_turn_on_mask_error(QString text)
{
    m_movie->stop();
    m_text->setText(text);
    m_close->show();
}

void UiLoadingMask::slot_turn_on_mask_error()
{
    slot_turn_on_mask_error(QString::fromUtf8("内部错误。"));
}

void UiLoadingMask::slot_click_btn_error_close()
{
    m_close->hide();
    slot_turn_on_mask(false, kIdleText);
}

void UiLoadingMask::slot_show_load(int id)
{
    int count = 0;
    {
        QMutexLocker lock(&m_loadsMutex);
        m_loads.append(id);
        count = m_loads.size();
    }
    m_text->setText(QString::fromUtf8("%1个skp文件正在下载中").arg(count));
    ShowVeil();
}

void UiLoadingMask::slot_done_load(int id)
{
    int count = 0;
    {
        QMutexLocker lock(&m_loadsMutex);
        m_loads.removeAll(id);
        count = m_loads.size();
    }
    if (count < 1) {
        HideVeil();
        return;
    }
    m_text->setText(QString::fromUtf8("%1个skp文件正在下载中...").arg(count));
}

#include "moc_UiLoadingMask.cpp"
