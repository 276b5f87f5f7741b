#pragma once

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QMap>
#include <QString>

class FoldableFilterRegion;

// The button of the region filter: the chosen region ("全国" at first) with a
// fold arrow. A click opens or closes the bound panel, which opens joined to
// the button's lower edge.
class FoldableFilterRegion_Btn : public MyButtonAlphaBack
{
    Q_OBJECT

public:
    explicit FoldableFilterRegion_Btn(QWidget *parent);

    void BindPanel(FoldableFilterRegion *panel);
    // As a choice of the whole country.
    void ResetRegion();

    bool IsClosed() const { return m_closed; }
    QMap<QString, QString> StyleMap() const { return m_styles; }

signals:
    void signals_fold_state_changed(bool closed);

public slots:
    void Slot_btn_clicked();
    void slot_my_item_clicked(int id, QString text);

private:
    void ShowText(const QString &text);
    void ApplyLook();

    QWidget *m_parent = nullptr;
    FoldableFilterRegion *m_panel = nullptr;
    bool m_closed = true;
    QMap<QString, QString> m_styles;
};
