#include "widgets/kit/labels/MainPageUserCenterButtonMenu.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QPainter>

namespace {

const QColor kGround(51, 57, 61);
const QColor kChosenGround(41, 46, 49);

} // namespace

MainPageUserCenterButtonMenu::MainPageUserCenterButtonMenu(QWidget *parent)
    : Clickable_QLabel(parent), m_grid(new QGridLayout(this)), m_name(new QLabel(this)), m_count(new QLabel(this))
{
    m_styles.insert("name_enter", "color:rgb(255,255,255);font:14px;");
    m_styles.insert("name_leave", "color:rgb(193,195,203);font:14px;");
    m_styles.insert("num_enter", "background: rgb(20,172,213);border-radius: 4px;color:rgb(255,255,255);font:14px;");
    m_styles.insert("num_leave", "background: rgb(137,150,163);border-radius: 4px;color:rgb(255,255,255);font:14px;");

    setFixedSize(220, 80);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFixedSize(70, 20);
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setFixedSize(52, 24);

    ThisWidgetCommon::ZeroGridLayout(m_grid);
    for (int row : {0, 2}) {
        m_grid->setRowStretch(row, 0);
        m_grid->setRowMinimumHeight(row, 28);
    }
    m_grid->setRowStretch(1, 1);
    const int widths[] = {42, 70, 14, 52};
    for (int col = 0; col < 4; ++col) {
        m_grid->setColumnStretch(col, 0);
        m_grid->setColumnMinimumWidth(col, widths[col]);
    }
    m_grid->setColumnStretch(4, 1);
    m_grid->addWidget(m_name, 1, 1);
    m_grid->addWidget(m_count, 1, 3);
    m_name->setStyleSheet(m_styles.value("name_leave"));
    m_count->setStyleSheet(m_styles.value("num_leave"));
}

void MainPageUserCenterButtonMenu::setName(const QString &name)
{
    m_name->setText(name);
}

void MainPageUserCenterButtonMenu::setCount(int n)
{
    m_count->setText(n <= 1000 ? QString::number(n) : QString::number(n / 1000) + "k");
}

void MainPageUserCenterButtonMenu::setCountText(const QString &text)
{
    m_count->setText(text);
}

void MainPageUserCenterButtonMenu::setCountHidden(bool hidden)
{
    m_count->setVisible(!hidden);
}

void MainPageUserCenterButtonMenu::ApplyLook(bool highlighted)
{
    // Every switch of the user centre selects each entry again: only a
    // change of look is applied (a sheet and a palette polish the entry).
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    m_name->setStyleSheet(m_styles.value(highlighted ? "name_enter" : "name_leave"));
    m_count->setStyleSheet(m_styles.value(highlighted ? "num_enter" : "num_leave"));
    update();
}

void MainPageUserCenterButtonMenu::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_highlighted ? kChosenGround : kGround);
    }
    Clickable_QLabel::paintEvent(event);
}

void MainPageUserCenterButtonMenu::setSelected(bool on)
{
    ApplyLook(on);
    m_pressed = on;
}

void MainPageUserCenterButtonMenu::enterEvent(QEvent *)
{
    if (!m_pressed)
        ApplyLook(true);
}

void MainPageUserCenterButtonMenu::leaveEvent(QEvent *)
{
    if (!m_pressed)
        ApplyLook(false);
}

#include "moc_MainPageUserCenterButtonMenu.cpp"
