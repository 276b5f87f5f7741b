/*
 * Passes mouse input on the strip to the UiDriverManager singleton and keeps no drag state of its
 * own. Press, move and release go there directly with their event, while a double click first
 * becomes a signal that the constructor connects to the manager's size switch. The rest is layout:
 * the title lives inside the middle piece, so it moves and stretches with that picture.
 */
#include "legacy/bars/MainMiddleTop.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

MainMiddleTop::MainMiddleTop(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(30);
    m_left = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_left, QStringLiteral(":images/voq/main/bg_main_middle_top_l.png"), 0, true);
    m_middle = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_middle, QStringLiteral(":images/voq/main/bg_main_middle_top_m.png"), 0,
                                          false);
    m_title = new QLabel(m_middle);
    // The title is a category's name from the catalogue: shown as text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color:rgb(241,243,255);font:14px;"));
    m_title->setText(QStringLiteral("客厅"));

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Column 1 has the only stretch, so the middle piece takes the spare width and the left cap
    // does not grow with the window.
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    m_grid->addWidget(m_left, 0, 0);
    m_grid->addWidget(m_middle, 0, 1);

    m_middleGrid = new QGridLayout(m_middle);
    ThisWidgetCommon::ZeroGridLayout(m_middleGrid);
    m_middleGrid->addWidget(m_title, 0, 0, Qt::AlignVCenter);

    connect(this, &MainMiddleTop::signal_main_middle_top_double_clicked, MMSCMibSingleton<UiDriverManager>::instance(),
            &UiDriverManager::Slot_switch_normal_max_size);
}

MainMiddleTop::~MainMiddleTop() = default;

void MainMiddleTop::SetTitle(const QString &text)
{
    m_title->setText(text);
}

QString MainMiddleTop::Title() const
{
    return m_title->text();
}

void MainMiddleTop::mousePressEvent(QMouseEvent *event)
{
    MMSCMibSingleton<UiDriverManager>::instance()->MainWindowMousePress(event);
}

void MainMiddleTop::mouseMoveEvent(QMouseEvent *event)
{
    MMSCMibSingleton<UiDriverManager>::instance()->MainWindowMouseMove(event);
}

void MainMiddleTop::mouseReleaseEvent(QMouseEvent *event)
{
    MMSCMibSingleton<UiDriverManager>::instance()->MainWindowMouseRelease(event);
}

// QWidget's own handler would treat the second press as a normal press. Replacing it means
// MainWindowMousePress sees just the first press of a double click, though the release that
// follows still reaches MainWindowMouseRelease.
void MainMiddleTop::mouseDoubleClickEvent(QMouseEvent *)
{
    emit signal_main_middle_top_double_clicked();
}
