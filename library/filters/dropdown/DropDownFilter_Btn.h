#pragma once

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QMap>
#include <QString>

class DropDownFilterListMenu;

// The button of a drop-down filter: shows the chosen value (its title while
// none), sized to the text, with a fold arrow; a click opens the bound pop-up
// under it, offset by the style map's "x" and "y".
class DropDownFilter_Btn : public MyButtonAlphaBack
{
    Q_OBJECT

public:
    DropDownFilter_Btn(QWidget *parent, QString title);

    void SetStyleMap(QMap<QString, QString> styles);
    QMap<QString, QString> StyleMap() const { return m_styles; }
    void BindListMenu(DropDownFilterListMenu *menu);
    // Shows the title again.
    void ClearValue();
    void ApplyFoldState(bool folded);
    QString Title() const { return m_title; }
    // Where the pop-up opens, in screen coordinates.
    QPoint MenuPosition() const;

signals:
    void signals_fold_state_changed(bool folded);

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
