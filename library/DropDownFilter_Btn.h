#pragma once

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QMap>
#include <QString>

class DropDownFilterListMenu;

// A drop-down filter's button: shows the chosen value of its pop-up list (or
// its title while nothing is chosen) beside a fold arrow, sized for its text;
// a click opens the bound pop-up under it, offset by the style map's "x" and
// "y". Used by the title bar's city filter ("全国") and the scene library's
// industry filter ("行业").
class DropDownFilter_Btn : public MyButtonAlphaBack
{
    Q_OBJECT

public:
    DropDownFilter_Btn(QWidget *parent, QString title);

    // Replaces the whole style map ("enter_style", "leave_style", "txt_style",
    // the same with "_new", "pic_on", "pic_off", "x", "y"; a missing key
    // reads as empty), then applies the folded look.
    void SetStyleMap(QMap<QString, QString> styles);
    QMap<QString, QString> GetStyleMap() const { return m_styles; }
    void BindListMenu(DropDownFilterListMenu *menu);
    // Shows the title again.
    void ClearValue();
    void ApplyFoldState(bool folded);
    QString title() const { return m_title; }

signals:
    void signals_fold_state_changed(bool);

public slots:
    void Slot_btn_clicked();
    void slot_my_item_clicked(int id, QString name);

private:
    void ShowText(const QString &text);

    QMap<QString, QString> m_styles;
    QString m_title;
    QWidget *m_owner = nullptr;
    DropDownFilterListMenu *m_menu = nullptr;
    bool m_folded = true;
};
