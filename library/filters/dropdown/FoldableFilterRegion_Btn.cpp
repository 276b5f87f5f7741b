/*
 * Toggles the region panel and shows the region picked in it. A click flips the fold state and
 * then hides or places the panel to match. A choice reported by the panel relabels the button and
 * folds it, while the panel hides itself.
 */
#include "library/filters/dropdown/FoldableFilterRegion_Btn.h"

#include "library/filters/dropdown/FoldableFilterRegion.h"

FoldableFilterRegion_Btn::FoldableFilterRegion_Btn(QWidget *parent)
    : FoldFilterButton(parent, QSize(14, 8)), m_parent(parent)
{
    const QString closed = ".FoldableFilterRegion_Btn{background: rgb(255,255,255);border:1px solid rgb(20,172,213);"
                           "border-radius: 3px;}";
    // Open, the white lower edge joins the button to the panel.
    const QString open = ".FoldableFilterRegion_Btn{background: rgb(255,255,255);border:1px solid rgb(20,172,213);"
                         "border-bottom:1px solid rgb(255,255,255);border-top-left-radius: 3px;"
                         "border-top-right-radius: 3px;}";
    m_styles = WhiteStyles(closed, open);
    ShowText(QStringLiteral("全国"));
    ApplyFoldState(true);
    connect(this, &MyButtonAlphaBack::clicked, this, &FoldableFilterRegion_Btn::Slot_btn_clicked);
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
    // Flipped first: the IsClosed() test below already reads the new state.
    ApplyFoldState(!IsClosed());
    if (!m_panel)
        return;
    if (IsClosed()) {
        m_panel->hide();
        return;
    }
    // x() and y() count from the button's parent, so the panel lines up only under the same
    // parent. With a height of 32 it starts 22 pixels below the button's top.
    m_panel->setGeometry(x() - 9, y() + height() - 10, 265, 188);
    m_panel->show();
    m_panel->raise();
    // Raised after the panel, so the button covers the 10 pixels where they overlap.
    raise();
}

void FoldableFilterRegion_Btn::slot_my_item_clicked(int, QString text)
{
    ShowText(text);
    ApplyFoldState(true);
}
