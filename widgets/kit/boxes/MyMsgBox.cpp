#include "widgets/kit/boxes/MyMsgBox.h"

#include <QPointer>

#include "app/helpers/ThisStringCommon.h"
#include "data/session/UiHub.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QtMath>

namespace {

QRect AvailableDesktop()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, UiHub::MainPanelWidth, UiHub::MainPanelHeight);
}

} // namespace

MyMsgBox::MyMsgBox(int w, int h, QWidget *parent) : QDialog(parent), m_w(w), m_h(h)
{
    m_blended = MsgBoxFrame::Dress(this);
    BuildUi();
}

QPoint MyMsgBox::PlaceOnScreen(const QPoint &origin, int w, int h, const QRect &available)
{
    int x = origin.x() + (UiHub::MainPanelWidth - w) / 2;
    int y = origin.y() + (UiHub::MainPanelHeight - h) / 2;
    if (x < 0)
        x = 0;
    else if (x > available.width() - w)
        x = available.width() - w;
    if (y < 0)
        y = 0;
    else if (y > available.height() - h)
        y = available.height() - h;
    return QPoint(x, y);
}

MyButtonAlphaBack *MyMsgBox::MakeButton(QWidget *parent, bool ok, const QSize &size, const QString &textStyle)
{
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    const QString style = ok ? ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);"
                               "border-radius: 4px;}"
                             : ".MyButtonAlphaBack{background: rgb(221,221,221);border:0px solid rgb(150,149,146);"
                               "border-radius: 4px;}";
    button->setStyles(style, style);
    button->setTextStyle(textStyle);
    button->setText(ok ? QStringLiteral("确定") : QStringLiteral("取消"));
    button->setFixedSize(size);
    return button;
}

void MyMsgBox::BuildUi()
{
    m_available = AvailableDesktop();
    const QPoint corner = UiHub::Instance()->GetMainWindowGlobalPos();
    const QPoint at = PlaceOnScreen(corner, m_w, m_h, m_available);
    if (m_blended) {
        setFixedSize(m_w + 10, m_h + 10);
        move(at);
    } else {
        // The panel where the shadowed box has it, 5 pixels in.
        const int line = MsgBoxFrame::LineWidth;
        setFixedSize(m_w + 2 * line, m_h + 2 * line);
        move(at + QPoint(5 - line, 5 - line));
    }

    m_frame = MsgBoxFrame::Build(this, m_w, m_h);
    QGridLayout *grid = m_frame.grid;
    grid->setRowStretch(1, 1);
    grid->setRowMinimumHeight(2, 40);
    grid->setRowMinimumHeight(3, 22);
    grid->setColumnMinimumWidth(0, 30);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 22);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(4, 30);

    // The message stacks under the spacer row; neither takes the mouse, so
    // a press on either drags the box.
    m_message = new QLabel(m_frame.panel);
    m_message->stackUnder(m_frame.spacer);
    grid->addWidget(m_message, 1, 1, 1, 3, Qt::AlignCenter);
    m_frame.title->setStyleSheet("color:rgb(60,68,74);font:16px;");
    m_message->setStyleSheet("color:rgb(60,68,74);font:16px;");
    // The message often carries a server reply: shown as written.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setMaximumWidth(m_w - 60);

    const QString textStyle = QStringLiteral("color: rgb(255,255,255);font:18px;");
    m_ok = MakeButton(m_frame.panel, true, QSize(140, 40), textStyle);
    m_cancel = MakeButton(m_frame.panel, false, QSize(140, 40), textStyle);
    grid->addWidget(m_cancel, 2, 1, Qt::AlignRight);
    grid->addWidget(m_ok, 2, 3, Qt::AlignLeft);
    m_frame.AddCloseButton();

    connect(m_ok, &MyButtonAlphaBack::clicked, this, &MyMsgBox::slot_btn_window_mbtn_ok_clicked);
    connect(m_cancel, &MyButtonAlphaBack::clicked, this, &MyMsgBox::slot_btn_window_close_clicked);
    connect(m_frame.close, &My_button::clicked, this, &MyMsgBox::slot_btn_window_close_clicked);
}

void MyMsgBox::setText(const QString &title, const QString &message)
{
    m_title = title;
    m_message->setFixedWidth(qMin(8 * ThisStringCommon::Local8BitLength(message), m_w - 60));
    m_message->setText(message);
}

void MyMsgBox::setButtonTexts(const QString &ok, const QString &cancel)
{
    if (!ok.isEmpty())
        m_ok->setText(ok);
    if (!cancel.isEmpty())
        m_cancel->setText(cancel);
}

int MyMsgBox::AskThroughAsker(QDialog *box, const QString &title, const QString &text, const QString &ok,
                              const QString &cancel)
{
    MessageQuestion question;
    question.icon = MessageQuestion::Question;
    question.title = title;
    question.text = text;
    question.buttons << ok << cancel;
    question.escapeButton = 1;
    const int answer = MessageAsker::Ask(question, [box] { return box->QDialog::exec() == 1 ? 0 : 1; });
    return answer == 0 ? 1 : 0;
}

void MyMsgBox::AskLaterThroughAsker(QDialog *box, const QString &title, const QString &text, const QString &ok,
                                    const QString &cancel, QObject *context, std::function<void(int)> answered)
{
    MessageQuestion question;
    question.icon = MessageQuestion::Question;
    question.title = title;
    question.text = text;
    question.buttons << ok << cancel;
    question.escapeButton = 1;
    const QPointer<QDialog> shown(box);
    bool opened = false;
    MessageAsker::AskLater(
        question, context,
        [shown, &opened](MessageAsker::Reply reply) {
            if (!shown) {
                reply(1);
                return;
            }
            opened = true;
            shown->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(shown.data(), &QDialog::finished, [reply](int result) { reply(result == 1 ? 0 : 1); });
            shown->open();
        },
        [answered = std::move(answered)](int answer) { answered(answer == 0 ? 1 : 0); });
    if (!opened && shown)
        shown->deleteLater();
}

int MyMsgBox::exec()
{
    return AskThroughAsker(this, m_title, m_message->text(), m_ok->text(), m_cancel->text());
}

void MyMsgBox::slot_btn_window_mbtn_ok_clicked()
{
    accept();
}

void MyMsgBox::slot_btn_window_close_clicked()
{
    reject();
}

void MyMsgBox::mousePressEvent(QMouseEvent *event)
{
    m_windowPos = pos();
    m_pressPos = event->globalPos();
    m_dragOffset = m_pressPos - m_windowPos;
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
}

void MyMsgBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
}

void MyMsgBox::mouseReleaseEvent(QMouseEvent *)
{
    QPoint at = pos();
    if (at.x() < 0)
        at.setX(0);
    else if (at.x() > m_available.width() - m_w)
        at.setX(m_available.width() - m_w);
    if (at.y() < 0)
        at.setY(0);
    else if (at.y() > m_available.height() - m_h)
        at.setY(m_available.height() - m_h);
    move(at);
    m_dragging = false;
}

void MyMsgBox::paintEvent(QPaintEvent *)
{
    if (!m_blended)
        return MsgBoxFrame::PaintLine(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRect(5, 5, width() - 10, height() - 10), QColor(5, 5, 5, 55));
    for (int i = 0; i < 5; ++i) {
        QColor colour(5, 5, 5);
        colour.setAlpha(int(155 - 65 * qSqrt(double(i))));
        painter.setPen(colour);
        const int inset = 5 - i;
        painter.drawRoundedRect(QRect(inset, inset, width() - 2 * inset, height() - 2 * inset), 2, 2);
    }
}

#include "moc_MyMsgBox.cpp"
