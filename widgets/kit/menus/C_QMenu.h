#pragma once

#include <QMenu>

// A menu that reports each hiding with signalDelete(), after its own hide
// handling, whatever hid it (an action, Escape, a click elsewhere, a call).
class C_QMenu : public QMenu
{
    Q_OBJECT

public:
    explicit C_QMenu(QWidget *parent);

    void clearMenu();
    bool closeMenu();
    void hideTearOff();
    void setMenuHidden(bool hidden);

signals:
    void signalDelete();

protected:
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
