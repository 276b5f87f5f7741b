#include "widgets/kit/boxes/MyMsgBox_A.h"

#include "data/session/UiHub.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

const int kPanelTop = 305;

} // namespace

QPoint MyMsgBox_A::PanelInVeil(int w, int h)
{
    // The veil's grid gives an odd pixel to the space before the panel.
    return QPoint(qMax(0, (UiHub::MainPanelWidth - w + 1) / 2),
                  qMax(kPanelTop, (UiHub::MainPanelHeight - h + 1) / 2));
}

MyMsgBox_A::MyMsgBox_A(int w, int h, QWidget *parent) : QDialog(parent), m_w(w), m_h(h)
{
    m_blended = MsgBoxFrame::Dress(this);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_available = screen->availableGeometry();
    const QPoint veil = UiHub::Instance()->GetMainWindowGlobalPos() + QPoint(5, 6);
    if (m_blended) {
        setFixedSize(UiHub::MainPanelWidth, UiHub::MainPanelHeight);
        move(veil);
    } else {
        const int line = MsgBoxFrame::LineWidth;
        setFixedSize(m_w + 2 * line, m_h + 2 * line);
        move(veil + PanelInVeil(m_w, m_h) - QPoint(line, line));
    }

    m_frame = MsgBoxFrame::Build(this, m_w, m_h);
    if (m_blended)
        m_frame.outer->setRowMinimumHeight(0, kPanelTop);
    QGridLayout *grid = m_frame.grid;
    grid->setRowMinimumHeight(1, 25);
    grid->setRowMinimumHeight(3, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_first = new QLabel(m_frame.panel);
    m_second = new QLabel(m_frame.panel);
    grid->addWidget(m_first, 2, 1, 1, 3, Qt::AlignCenter);
    grid->addWidget(m_second, 4, 1, 1, 3, Qt::AlignCenter);
    for (QLabel *label : {m_frame.title, m_first, m_second})
        label->setStyleSheet("color:rgb(51,51,51);font:14px;");
    // Both lines may carry server replies: shown as written.
    for (QLabel *label : {m_first, m_second}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFixedWidth(m_w);
        label->setAlignment(Qt::AlignCenter);
    }

    const QString textStyle = QStringLiteral("color: rgb(255,255,255);font:16px;");
    m_ok = MyMsgBox::MakeButton(m_frame.panel, true, QSize(78, 32), textStyle);
    m_cancel = MyMsgBox::MakeButton(m_frame.panel, false, QSize(78, 32), textStyle);
    m_cancel->move(94, 120);
    m_cancel->raise();
    m_ok->move(223, 120);
    m_ok->raise();
    m_frame.AddCloseButton();

    connect(m_ok, &MyButtonAlphaBack::clicked, this, &MyMsgBox_A::slot_btn_window_mbtn_ok_clicked);
    connect(m_cancel, &MyButtonAlphaBack::clicked, this, &MyMsgBox_A::slot_btn_window_close_clicked);
    connect(m_frame.close, &My_button::clicked, this, &MyMsgBox_A::slot_btn_window_close_clicked);
}

void MyMsgBox_A::setText(const QString &title, const QString &first, const QString &second)
{
    m_title = title;
    m_first->setText(first);
    m_second->setText(second);
}

void MyMsgBox_A::setButtonTexts(const QString &ok, const QString &cancel)
{
    if (!ok.isEmpty())
        m_ok->setText(ok);
    if (!cancel.isEmpty())
        m_cancel->setText(cancel);
}

QString MyMsgBox_A::QuestionText() const
{
    QString text = m_first->text();
    if (!m_second->isHidden() && !m_second->text().isEmpty())
        text += QLatin1Char('\n') + m_second->text();
    return text;
}

int MyMsgBox_A::exec()
{
    return MyMsgBox::AskThroughAsker(this, m_title, QuestionText(), m_ok->text(), m_cancel->text());
}

void MyMsgBox_A::AskLater(QObject *context, std::function<void(int)> answered)
{
    MyMsgBox::AskLaterThroughAsker(this, m_title, QuestionText(), m_ok->text(), m_cancel->text(), context,
                                   std::move(answered));
}

void MyMsgBox_A::slot_btn_window_mbtn_ok_clicked()
{
    accept();
}

void MyMsgBox_A::slot_btn_window_close_clicked()
{
    reject();
}

void MyMsgBox_A::paintEvent(QPaintEvent *)
{
    if (!m_blended)
        return MsgBoxFrame::PaintLine(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRect(0, 0, UiHub::MainPanelWidth, UiHub::MainPanelHeight), QColor(3, 3, 3, 125));
}

#include "moc_MyMsgBox_A.cpp"
