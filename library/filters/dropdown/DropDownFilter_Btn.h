#pragma once

#include "library/filters/dropdown/FoldFilterButton.h"

#include <QMap>
#include <QString>

class DropDownFilterListMenu;

// The button of a drop-down filter: shows the chosen value (its title while
// none), sized to the text, with a fold arrow; a click opens the bound pop-up
// under it, offset by the style map's "x" and "y".
class DropDownFilter_Btn : public FoldFilterButton
{
    Q_OBJECT

public:
    DropDownFilter_Btn(QWidget *parent, QString title);

    void SetStyleMap(QMap<QString, QString> styles);
    void BindListMenu(DropDownFilterListMenu *menu);
    // Shows the title again.
    void ClearValue();
    using FoldFilterButton::ApplyFoldState;
    QString Title() const { return m_title; }
    // Where the pop-up opens, in screen coordinates.
    QPoint MenuPosition() const;

public slots:
    void Slot_btn_clicked();
    void slot_my_item_clicked(int id, QString name);

private:
    QString m_title;
    QWidget *m_owner = nullptr;
    DropDownFilterListMenu *m_menu = nullptr;
};
