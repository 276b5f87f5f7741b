/*
 * Shows a filter's chosen value on a button and opens the bound pop-up menu below it. The
 * constructor fills the style map, which also carries the pop-up's offset. A click moves and shows
 * the menu; the menu's choice signal comes back to relabel and resize the button.
 */
#include "library/filters/dropdown/DropDownFilter_Btn.h"

#include "library/filters/dropdown/DropDownFilterListMenu.h"

DropDownFilter_Btn::DropDownFilter_Btn(QWidget *parent, QString title)
    : FoldFilterButton(parent, QSize(12, 9)), m_title(title), m_owner(parent)
{
    const QString style =
        ".DropDownFilter_Btn{background: rgb(255,255,255);border:1px solid rgb(20,172,213);border-radius: 3px;}";
    m_styles = WhiteStyles(style, style);
    m_styles.insert("x", "0");
    m_styles.insert("y", "10");
    ShowText(m_title);
    ApplyFoldState(true);
    connect(this, &MyButtonAlphaBack::clicked, this, &DropDownFilter_Btn::Slot_btn_clicked);
}

void DropDownFilter_Btn::SetStyleMap(QMap<QString, QString> styles)
{
    // The whole map is replaced, so one without "x" and "y" puts the offset at 0: an absent key
    // converts to 0.
    m_styles = styles;
    ApplyFoldState(true);
}

void DropDownFilter_Btn::BindListMenu(DropDownFilterListMenu *menu)
{
    m_menu = menu;
    if (menu)
        connect(menu, &DropDownFilterListMenu::signals_clicked_tag_changed, this,
                &DropDownFilter_Btn::slot_my_item_clicked);
}

QPoint DropDownFilter_Btn::MenuPosition() const
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    // With a height of 32 and "y" at 10, the menu opens 42 pixels below the button's top.
    return QPoint(corner.x() + m_styles.value("x").toInt(), corner.y() + height() + m_styles.value("y").toInt());
}

void DropDownFilter_Btn::Slot_btn_clicked()
{
    if (!m_menu)
        return;
    m_menu->move(MenuPosition());
    m_menu->show();
}

void DropDownFilter_Btn::slot_my_item_clicked(int, QString name)
{
    ShowText(name);
    ApplyFoldState(true);
}

void DropDownFilter_Btn::ClearValue()
{
    slot_my_item_clicked(0, m_title);
}
