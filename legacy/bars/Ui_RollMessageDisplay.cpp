/*
 * Shows one message title at a time and slides each new one into its grid cell. The timer and both
 * buttons end in ShowNextMessage, which takes a title and its link from the hub, keeps the link
 * for a later click on the title and animates the label. The buttons also reset the tick counter,
 * so an automatic change does not follow right after a manual one. The widget starts hidden;
 * SetRolling(true) shows it and starts the timer.
 */
#include "legacy/bars/Ui_RollMessageDisplay.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QGridLayout>
#include <QPropertyAnimation>
#include <QTimerEvent>
#include <QUrl>

Ui_RollMessageDisplay::Ui_RollMessageDisplay(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    setFixedWidth(335);
    m_title = new C_TextButton(this);
    m_title->setStyleSheet("color:rgb(51,51,51);");
    m_up = new My_button_Style_B(1, this);
    m_up->setImage(":/images/voq/rollmessage/btn_roll_up.png");
    m_up->setToolTip(QStringLiteral("上一条"));
    m_down = new My_button_Style_B(1, this);
    m_down->setImage(":/images/voq/rollmessage/btn_roll_down.png");
    m_down->setToolTip(QStringLiteral("下一条"));

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Column 5 takes the spare width, which keeps the buttons and the title packed to the left.
    for (int column = 0; column < 6; ++column)
        m_grid->setColumnStretch(column, column == 5 ? 1 : 0);
    m_grid->setColumnMinimumWidth(1, 13);
    m_grid->setColumnMinimumWidth(2, 13);
    m_grid->setColumnMinimumWidth(3, 5);
    m_grid->addWidget(m_up, 0, 1);
    m_grid->addWidget(m_down, 0, 2);
    m_grid->addWidget(m_title, 0, 4);

    connect(m_up, &My_button::clicked, this, &Ui_RollMessageDisplay::slot_btn_show_up_clicked);
    connect(m_down, &My_button::clicked, this, &Ui_RollMessageDisplay::slot_btn_show_down_clicked);
    connect(m_title, &C_TextButton::clicked, this, &Ui_RollMessageDisplay::slot_btn_msg_txt_clicked);
    hide();
}

Ui_RollMessageDisplay::~Ui_RollMessageDisplay()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
}

void Ui_RollMessageDisplay::SetRolling(bool on)
{
    if (!on) {
        hide();
        if (m_timerId != 0)
            killTimer(m_timerId);
        // Zero stands for no timer. Were the old id kept, the next SetRolling(true) would take the
        // killed timer for a running one.
        m_timerId = 0;
        return;
    }
    show();
    // One timer only: a second start would double the pace and lose the
    // first timer's id.
    if (m_timerId == 0)
        m_timerId = startTimer(TickMs);
}

void Ui_RollMessageDisplay::ShowNextMessage(bool forward)
{
    QString title;
    QString link;
    MMSCMibSingleton<UiDriverManager>::instance()->GetNextRollMessage(title, link, forward);
    m_link = link;
    // A title of 30 characters becomes its first 23 plus three dots; one of 25 stays whole.
    if (title.size() > MaxTitleLength)
        title = title.left(MaxTitleLength - 2) + "...";
    // A slide still running ends here; the next one ends where the layout
    // rests the title, never at the place the last slide had reached.
    if (m_slide)
        m_slide->stop();
    m_title->setText(title);
    m_title->adjustSize();
    // The new text changes the label's size, so the layout is brought up to date before its cell
    // is read.
    m_grid->activate();
    const QRect cell = m_grid->cellRect(0, 4);
    const QRect end(cell.isValid() ? cell.topLeft() : m_title->pos(), m_title->size());
    // Forward starts just above the widget, back just under its lower edge: in a widget 30 high, a
    // title 16 high starts at y -16 or at y 30.
    const QRect start = forward ? QRect(end.x(), -end.height(), end.width(), end.height())
                                : QRect(end.x(), height(), end.width(), end.height());
    m_slide = new QPropertyAnimation(m_title, "geometry", this);
    m_slide->setDuration(SlideMs);
    m_slide->setStartValue(start);
    m_slide->setEndValue(end);
    // The animation deletes itself once stopped, and m_slide, a QPointer, then turns null by
    // itself.
    m_slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void Ui_RollMessageDisplay::slot_btn_show_up_clicked()
{
    m_counter = 0;
    ShowNextMessage(false);
}

void Ui_RollMessageDisplay::slot_btn_show_down_clicked()
{
    m_counter = 0;
    ShowNextMessage(true);
}

void Ui_RollMessageDisplay::slot_btn_msg_txt_clicked()
{
    // The link comes from the server: only a web address reaches the opener.
    ThisWidgetCommon::OpenWebUrl(QUrl(m_link), "Ui_RollMessageDisplay::slot_btn_msg_txt_clicked");
}

void Ui_RollMessageDisplay::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return QWidget::timerEvent(event);
    // The counter starts at 20, so the first tick shows a title at once and leaves the counter at
    // 1. Ten more ticks bring it to 11 and the one after shows the next title. A button sets it to
    // 0, which puts the next change on the twelfth tick.
    if (m_counter > 10) {
        ShowNextMessage(true);
        m_counter = 0;
    }
    ++m_counter;
}
