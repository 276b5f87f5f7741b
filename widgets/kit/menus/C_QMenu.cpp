#include "widgets/kit/menus/C_QMenu.h"

#include <QCloseEvent>
#include <QHideEvent>

C_QMenu::C_QMenu(QWidget *parent) : QMenu(parent) {}

void C_QMenu::clearMenu()
{
    clear();
}

bool C_QMenu::closeMenu()
{
    return close();
}

void C_QMenu::hideTearOff()
{
    hideTearOffMenu();
}

void C_QMenu::setMenuHidden(bool hidden)
{
    setHidden(hidden);
}

void C_QMenu::hideEvent(QHideEvent *event)
{
    QMenu::hideEvent(event);
    emit signalDelete();
}

void C_QMenu::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

#include "moc_C_QMenu.cpp"
