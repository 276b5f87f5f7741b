#include "widgets/kit/edits/C_Name_Edit.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>

namespace {
const int kLongestName = 200;
const int kBusyFrames = 5;
const int kBusyStepMs = 200;
} // namespace

C_Name_Edit::C_Name_Edit(QWidget *parent) : QWidget(parent)
{
    setupUi();
}

C_Name_Edit::~C_Name_Edit()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

void C_Name_Edit::setupUi()
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    for (int column = 0; column <= 4; ++column)
        m_grid->setColumnStretch(column, 0);
    m_grid->setColumnMinimumWidth(1, 5);
    m_grid->setColumnMinimumWidth(3, 5);

    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);

    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setStyleSheet("background-color: rgb(255,255,255);color: rgb(0,0,0);border:1px solid lightgray;"
                          "border-radius:3px;padding:2px 4px;");
    m_edit->hide();

    m_editButton = new My_button(1, this);
    m_editButton->setImage(QStringLiteral(":/images/commons/btn_edit.png"));

    m_busy = new My_button(kBusyFrames, this);
    m_busy->hide();
    m_busy->setClickable(false);
    m_busy->setImage(QStringLiteral(":/images/sys_circle.png"));

    m_cancel = new QPushButton(QString::fromUtf8("取消"), this);
    m_cancel->hide();
    m_cancel->setFixedSize(35, 20);
    m_save = new QPushButton(QString::fromUtf8("保存"), this);
    m_save->hide();
    m_save->setFixedSize(35, 20);

    m_grid->addWidget(m_name, 0, 0);
    m_grid->addWidget(m_edit, 0, 0);
    m_grid->addWidget(m_editButton, 0, 2);
    m_grid->addWidget(m_save, 0, 2);
    m_grid->addWidget(m_busy, 0, 2);
    m_grid->addWidget(m_cancel, 0, 4);

    connect(m_editButton, &My_button::clicked, this, &C_Name_Edit::slot_start_edit);
    connect(m_save, &QPushButton::clicked, this, &C_Name_Edit::slot_edit_printername);
    connect(m_cancel, &QPushButton::clicked, this, &C_Name_Edit::slot_cancel_edit);
}

void C_Name_Edit::setName(const QString &name)
{
    m_name->setText(name);
}

QString C_Name_Edit::name() const
{
    return m_name->text();
}

void C_Name_Edit::setEditing(bool on)
{
    if (on == m_editing)
        return;
    m_editing = on;
    if (on) {
        m_edit->setText(m_name->text());
        m_edit->setFixedWidth(m_name->width() + 80);
        m_name->hide();
        m_editButton->hide();
        m_busy->hide();
        m_edit->show();
        m_save->show();
        m_cancel->show();
        m_edit->setFocus();
        return;
    }
    m_name->show();
    m_edit->hide();
    m_save->hide();
    m_cancel->hide();
    // While a saved name waits for its owner the indicator keeps the cell.
    m_busy->setVisible(isBusy());
    m_editButton->setVisible(!isBusy() && !m_editButtonHidden);
}

void C_Name_Edit::hideEditButton()
{
    m_editButtonHidden = true;
    m_editButton->hide();
}

void C_Name_Edit::slot_start_edit()
{
    if (!m_editing)
        setEditing(true);
}

void C_Name_Edit::slot_edit_printername()
{
    if (!m_editing)
        return;
    commitName();
    setEditing(false);
}

void C_Name_Edit::slot_cancel_edit()
{
    setEditing(false);
}

bool C_Name_Edit::commitName()
{
    const QString text = m_edit->text();
    if (text.isEmpty() || text.size() > kLongestName)
        return false;
    const QString old = m_name->text();
    if (text == old)
        return false;
    m_name->setText(text);
    m_editButton->hide();
    m_save->hide();
    m_busy->setState(kBusyFrames);
    m_busy->show();
    // One turning indicator at a time: a further save restarts it.
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_busyFrame = 0;
    m_timerId = startTimer(kBusyStepMs);
    emit signal_edit_name(old, text);
    return true;
}

void C_Name_Edit::stopBusy()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
    m_busyFrame = 0;
    m_busy->hide();
    if (!m_editing && !m_editButtonHidden)
        m_editButton->show();
}

void C_Name_Edit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId || m_timerId == 0) {
        QWidget::timerEvent(event);
        return;
    }
    if (m_busyFrame > kBusyFrames - 1)
        m_busyFrame = 0;
    m_busy->setState(m_busyFrame + 1);
    ++m_busyFrame;
}

#include "moc_C_Name_Edit.cpp"
