#include "library/filters/dropdown/DropDownFilter_Btn.h"

#include "app/helpers/ThisStringCommon.h"
#include "library/filters/dropdown/DropDownFilterListMenu.h"

DropDownFilter_Btn::DropDownFilter_Btn(QWidget *parent, QString title)
    : MyButtonAlphaBack(parent, 1, false), m_title(title), m_owner(parent)
{
    const QString style =
        ".DropDownFilter_Btn{background: rgb(255,255,255);border:1px solid rgb(20,172,213);border-radius: 3px;}";
    const QString text = "GN_QLabel{color: rgb(158,158,158);font:14px;}";
    for (const char *key : {"enter_style", "enter_style_new", "leave_style", "leave_style_new"})
        m_styles.insert(key, style);
    m_styles.insert("txt_style", text);
    m_styles.insert("txt_style_new", text);
    m_styles.insert("pic_on", ":images/voqvr/main/v1/ic_fold_on.png");
    m_styles.insert("pic_off", ":images/voqvr/main/v1/ic_fold_on.png");
    m_styles.insert("x", "0");
    m_styles.insert("y", "10");
    setIconSpacing(10);
    ShowText(m_title);
    ApplyFoldState(true);
    connect(this, &MyButtonAlphaBack::clicked, this, &DropDownFilter_Btn::Slot_btn_clicked);
}

void DropDownFilter_Btn::ShowText(const QString &text)
{
    setText(text);
    // Two CJK characters ("全国", "行业") give 72 x 32.
    setFixedSize(ThisStringCommon::Local8BitLength(text) / 2 * 14 + 44, 32);
}

void DropDownFilter_Btn::SetStyleMap(QMap<QString, QString> styles)
{
    m_styles = styles;
    ApplyFoldState(true);
}

void DropDownFilter_Btn::ApplyFoldState(bool folded)
{
    m_folded = folded;
    const QString suffix = folded ? QString() : QStringLiteral("_new");
    setStyles(m_styles.value("enter_style" + suffix), m_styles.value("leave_style" + suffix));
    setTextStyle(m_styles.value("txt_style" + suffix));
    setIcon(m_styles.value(folded ? "pic_on" : "pic_off"), 12, 9);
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
