#pragma once

#include "library/filters/dropdown/FoldFilterButton.h"

#include <QString>

class FoldableFilterRegion;

// The button of the region filter: the chosen region ("全国" at first) with a
// fold arrow. A click opens or closes the bound panel, which opens joined to
// the button's lower edge.
class FoldableFilterRegion_Btn : public FoldFilterButton
{
    Q_OBJECT

public:
    explicit FoldableFilterRegion_Btn(QWidget *parent);

    void BindPanel(FoldableFilterRegion *panel);
    // As a choice of the whole country.
    void ResetRegion();

    bool IsClosed() const { return IsFolded(); }

public slots:
    void Slot_btn_clicked();
    void slot_my_item_clicked(int id, QString text);

private:
    QWidget *m_parent = nullptr;
    FoldableFilterRegion *m_panel = nullptr;
};
