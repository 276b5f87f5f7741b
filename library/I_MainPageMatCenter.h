#pragma once

#include <QWidget>

// What the UI hub asks of a material centre page (UI id 320), whichever of the
// two the account gets: the ordinary MainPageMatCenter or, for a brand-only
// account, MainPageMatCenterForBrand. The hub rebuilds the page at each login.
class I_MainPageMatCenter : public QWidget
{
    Q_OBJECT

public:
    explicit I_MainPageMatCenter(QWidget *parent) : QWidget(parent) {}

public slots:
    // Reloads the page (reset: back to the first page; keepSort: keep the order).
    virtual void Refresh(bool reset, bool keepSort) = 0;
};
