#pragma once

#include "library/I_MainPageMatCenter.h"

#include <QString>

class QLabel;
class PageMatCenterListViewForBrand;

// The material centre page (UI id 320) of a brand-only account (brand id above 0
// and material tag 2): the brand's own materials.
// Made by the UI hub at each login without parent; it registers itself and
// listens to the hub's reloads. This least page names itself and holds its
// grid, which fetches at each refresh; the category menu, filters and cards
// come with the material centre's own work.
class MainPageMatCenterForBrand : public I_MainPageMatCenter
{
    Q_OBJECT

public:
    MainPageMatCenterForBrand();

    PageMatCenterListViewForBrand *listView() const { return m_list; }

public slots:
    void Refresh(bool reset, bool keepSort) override;
    void Slot_ReloadUI(QString key_name, QString str_json);

private:
    QLabel *m_name = nullptr;
    PageMatCenterListViewForBrand *m_list = nullptr;
};
