/*
 * Shows a short message that goes away in one of two independent ways. showMessage runs an opacity
 * animation that closes the toast at its end; waitAndUnshow counts m_count down on a one-second
 * timer and ends in FinishWait, whose signal hides it. A non-zero m_timerId means a countdown is
 * running.
 */
#include "widgets/kit/windows/C_showMessage.h"

#include <QBitmap>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimerEvent>

namespace {
const int kFadeMs = 3000;
const int kStepMs = 1000;
const int kDestroyed = -5;
} // namespace

C_showMessage::C_showMessage(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setFixedHeight(21);

    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setVerticalSpacing(0);
    m_grid->setHorizontalSpacing(0);
    m_left = new QLabel;
    m_message = new QLabel;
    m_right = new QLabel;
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 33);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    m_grid->setColumnMinimumWidth(2, 8);
    m_grid->addWidget(m_left, 0, 0);
    m_grid->addWidget(m_message, 0, 1);
    m_grid->addWidget(m_right, 0, 2);

    m_message->setText(QString::fromUtf8("共享成功"));
    m_left->setStyleSheet("background-image:url(:/images/sys_message_left.png)");
    m_right->setStyleSheet("background-image:url(:/images/sys_message_right.png)");
    m_message->setStyleSheet("background-image:url(:/images/sys_message_middle.png)");

    setLayout(m_grid);
    m_waiting = false;
    m_count = 0;
    // Connected first, so the toast is already hidden when slots connected later by others run.
    connect(this, &C_showMessage::signalUnshow, this, &C_showMessage::slotUnshow);
}

C_showMessage::~C_showMessage()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
    m_count = kDestroyed;
}

void C_showMessage::showMessage(const QString &text)
{
    // The text is escaped because the label gets markup: "<b>" is shown as typed.
    m_message->setText("<font color='#114375' style=' font-weight:600; font-size:12px; '>" + text.toHtmlEscaped() +
                       "</font>");
    show();

    // Bits left clear are cut away and those painted with color1 stay visible, which rounds the
    // corners by 3 pixels. show() comes before this since it may still change the size the mask is
    // made from.
    QBitmap mask(size());
    mask.clear();
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(mask.rect(), 3, 3, Qt::AbsoluteSize);
    // Painting must be finished before the bitmap is used as the mask.
    painter.end();
    setMask(mask);

    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // A fade stopped early by a newer one does not emit finished, so it cannot close the toast
    // under the new message.
    connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
    m_lastFade = fade;
    setWindowOpacity(1.0);
    // The animation is kept after it stops, so lastFade() stays valid while the toast lives.
    fade->start(QAbstractAnimation::KeepWhenStopped);
}

void C_showMessage::setWaitSeconds(int seconds)
{
    if (m_count != kDestroyed)
        m_count = seconds;
}

void C_showMessage::waitAndUnshow()
{
    show();
    m_waiting = true;
    // A second call during a wait restarts the current second but keeps the seconds left in
    // m_count.
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
    if (m_count <= 0) {
        FinishWait();
        return;
    }
    m_timerId = startTimer(kStepMs);
}

void C_showMessage::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId || m_timerId == 0) {
        QWidget::timerEvent(event);
        return;
    }
    // With 2 seconds set, the first tick leaves 1 and the second leaves 0, which finishes the
    // wait. The count is then used up: another waitAndUnshow without setWaitSeconds ends at once.
    --m_count;
    if (m_count <= 0)
        FinishWait();
}

void C_showMessage::FinishWait()
{
    // The timer and the waiting flag are cleared before the signal, so a slot may start a new
    // wait.
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
    if (m_count < 0)
        m_count = 0;
    m_waiting = false;
    emit signalUnshow();
}

void C_showMessage::slotUnshow()
{
    hide();
}

#include "moc_C_showMessage.cpp"
