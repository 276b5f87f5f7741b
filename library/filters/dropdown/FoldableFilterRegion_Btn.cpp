#include "library/filters/dropdown/FoldableFilterRegion_Btn.h"

#include "app/helpers/ThisStringCommon.h"
#include "library/filters/dropdown/FoldableFilterRegion.h"

FoldableFilterRegion_Btn::FoldableFilterRegion_Btn(QWidget *parent)
    : MyButtonAlphaBack(parent, 1, false)
    , m_parent(parent)
{
    const QString closed = ".FoldableFilterRegion_Btn{background: rgb(255,255,255);border:1px solid rgb(20,172,213);"
                           "border-radius: 3px;}";
    // Open, the white lower edge joins the button to the panel.
    const QString open = ".FoldableFilterRegion_Btn{background: rgb(255,255,255);border:1px solid rgb(20,172,213);"
                         "border-bottom:1px solid rgb(255,255,255);border-top-left-radius: 3px;"
                         "border-top-right-radius: 3px;}";
    const QString text = "GN_QLabel{color: rgb(158,158,158);font:14px;}";
    m_styles.insert("enter_style", closed);
    m_styles.insert("leave_style", closed);
    m_styles.insert("enter_style_new", open);
    m_styles.insert("leave_style_new", open);
    m_styles.insert("txt_style", text);
    m_styles.insert("txt_style_new", text);
    m_styles.insert("pic_on", ":images/voqvr/main/v1/ic_fold_on.png");
    // The white arrow is drawn for blue buttons: open, this button stays
    // white, so it keeps the blue arrow.
    m_styles.insert("pic_off", ":images/voqvr/main/v1/ic_fold_on.png");
    setIconSpacing(10);
    ShowText(QStringLiteral("全国"));
    ApplyLook();
    connect(this, &MyButtonAlphaBack::clicked, this, &FoldableFilterRegion_Btn::Slot_btn_clicked);
}

void FoldableFilterRegion_Btn::ShowText(const QString &text)
{
    setText(text);
    setFixedSize(ThisStringCommon::Local8BitLength(text) / 2 * 14 + 44, 32);
}

void FoldableFilterRegion_Btn::ApplyLook()
{
    const QString suffix = m_closed ? QString() : QStringLiteral("_new");
    setStyles(m_styles.value("enter_style" + suffix), m_styles.value("leave_style" + suffix));
    setTextStyle(m_styles.value("txt_style" + suffix));
    setIcon(m_styles.value(m_closed ? "pic_on" : "pic_off"), 14, 8);
}

void FoldableFilterRegion_Btn::BindPanel(FoldableFilterRegion *panel)
{
    m_panel = panel;
    if (panel)
        connect(panel, &FoldableFilterRegion::signals_clicked_tag_changed, this,
                &FoldableFilterRegion_Btn::slot_my_item_clicked);
}

void FoldableFilterRegion_Btn::ResetRegion()
{
    slot_my_item_clicked(0, QStringLiteral("全国"));
}

void FoldableFilterRegion_Btn::Slot_btn_clicked()
{
    m_closed = !m_closed;
    ApplyLook();
    if (!m_panel)
        return;
    if (m_closed) {
        m_panel->hide();
        return;
    }
    m_panel->setGeometry(x() - 9, y() + height() - 10, 265, 188);
    m_panel->show();
    m_panel->raise();
    raise();
}

void FoldableFilterRegion_Btn::slot_my_item_clicked(int, QString text)
{
    ShowText(text);
    m_closed = true;
    ApplyLook();
}
