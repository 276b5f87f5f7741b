/*
 * Shows the full tag list of a filter in a pop-up with a title, a close button and an entry for
 * all tags, over a shadow painted by hand. A derived class supplies the table through
 * CreateViewTable, and BuildUi must run before the show slots, which load that table. One show
 * slot loads on its first call, the other on each call. Picking a tag hides the pop-up and reports
 * the choice.
 */
#include "library/filters/foldable/IF_FoldableTagsFilter_AllItemsList.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "library/filters/foldable/IF_FoldableTagsFilter_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

IF_FoldableTagsFilter_AllItemsList::IF_FoldableTagsFilter_AllItemsList(QWidget *page)
    : QWidget(page)
    , m_titleText(QStringLiteral("风格："))
    , m_selectAllText(QStringLiteral("所有风格"))
{
}

void IF_FoldableTagsFilter_AllItemsList::BuildUi()
{
    m_panel = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColor(m_panel, 255, 255, 255, 0);
    m_close = new My_button(1, m_panel);
    m_close->setImage(":images/voqvr/main/v1/btn_close_pop.png");
    m_title = new QLabel(m_titleText, m_panel);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet("color:rgb(68,68,68);font: 14px;");
    m_selectAll = new Clickable_QLabel(m_panel);
    m_selectAll->setText(m_selectAllText);
    m_selectAll->setStyleSheet(".Clickable_QLabel{border:1px solid rgb(20,172,213);color:rgb(20,172,213);font: 14px;}");
    CreateViewTable();
    // Makes the panel the table's parent and so its owner, whichever parent CreateViewTable gave
    // it.
    m_viewTable->setParent(m_panel);

    m_outerGrid = new QGridLayout(this);
    m_outerGrid->setContentsMargins(0, 0, 0, 0);
    m_outerGrid->setSpacing(0);
    // The empty strips on all four sides keep the panel clear of the shadow rings that paintEvent
    // draws there.
    m_outerGrid->setRowMinimumHeight(0, kShadowMargin);
    m_outerGrid->setRowStretch(1, 1);
    m_outerGrid->setRowMinimumHeight(2, kShadowMargin);
    m_outerGrid->setColumnMinimumWidth(0, kShadowMargin);
    m_outerGrid->setColumnStretch(1, 1);
    m_outerGrid->setColumnMinimumWidth(2, kShadowMargin);
    m_outerGrid->addWidget(m_panel, 1, 1);

    m_panelGrid = new QGridLayout(m_panel);
    m_panelGrid->setContentsMargins(0, 0, 0, 0);
    m_panelGrid->setSpacing(0);
    const int rowHeights[] = {10, 24, 10};
    for (int row = 0; row < 3; ++row)
        m_panelGrid->setRowMinimumHeight(row, rowHeights[row]);
    m_panelGrid->setRowStretch(3, 0);
    m_panelGrid->setRowStretch(4, 0);
    // Row 5 holds the table and is the only one that stretches, so it takes the spare height.
    m_panelGrid->setRowStretch(5, 1);
    m_panelGrid->setRowMinimumHeight(6, 10);
    const int columnWidths[] = {20, 35, 18};
    for (int column = 0; column < 3; ++column)
        m_panelGrid->setColumnMinimumWidth(column, columnWidths[column]);
    m_panelGrid->setColumnStretch(3, 1);
    m_panelGrid->setColumnMinimumWidth(4, 18);
    // Shares cell (1, 3) with the entry for all tags: one is aligned right, the other left.
    m_panelGrid->addWidget(m_close, 1, 3, Qt::AlignRight | Qt::AlignTop);
    m_panelGrid->addWidget(m_title, 1, 1);
    m_panelGrid->addWidget(m_selectAll, 1, 3, Qt::AlignLeft);
    m_panelGrid->addWidget(m_viewTable, 5, 3);

    connect(m_close, &My_button::clicked, this, &IF_FoldableTagsFilter_AllItemsList::slot_this_closed);
    connect(m_selectAll, &Clickable_QLabel::clicked, this, &IF_FoldableTagsFilter_AllItemsList::slot_select_all_clicked);
}

void IF_FoldableTagsFilter_AllItemsList::slot_this_closed()
{
    hide();
}

void IF_FoldableTagsFilter_AllItemsList::Slot_ShowMe(int, QString)
{
    if (!m_loaded) {
        m_viewTable->start_load(0);
        m_loaded = true;
    }
    show();
}

void IF_FoldableTagsFilter_AllItemsList::Slot_ShowMeAndRefresh(int, QString)
{
    m_viewTable->start_load(0);
    show();
}

void IF_FoldableTagsFilter_AllItemsList::slot_my_item_clicked(int id, QString text)
{
    // Hidden before the signal, so the receivers run with the pop-up already closed.
    hide();
    emit signals_clicked_tag_changed(id, text);
}

void IF_FoldableTagsFilter_AllItemsList::slot_clear_choose()
{
}

void IF_FoldableTagsFilter_AllItemsList::slot_select_all_clicked()
{
    emit signals_clicked_tag_changed(0, QString());
}

void IF_FoldableTagsFilter_AllItemsList::paintEvent(QPaintEvent *)
{
    const int m = kShadowMargin;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    // The body is inset by the margin on each side: with a margin of 10, a width of 300 leaves
    // 280.
    body.addRect(m, m, width() - 2 * m, height() - 2 * m);
    painter.fillPath(body, QBrush(QColor(55, 55, 55, 255)));
    for (int i = 0; i < m; ++i) {
        QPainterPath ring;
        ring.setFillRule(Qt::WindingFill);
        // Ring i lies i pixels outside the body: ring 0 runs along its edge, and ring m - 1 stays
        // one pixel inside the widget's border.
        ring.addRoundedRect(m - i, m - i, width() - 2 * (m - i), height() - 2 * (m - i), 10, 10);
        const double fade = 75 * std::sqrt(double(i));
        QColor colour(55, 55, 55);
        // The alpha falls with the square root of the distance: 155, 80, 48, 25 and 5 for rings 0
        // to 4. From ring 5 on the fade exceeds 155 (75 * 2.236 = 167), and the test keeps the
        // alpha at 0, since setAlpha accepts only 0 to 255.
        colour.setAlpha(fade < 155 ? int(155 - fade) : 0);
        painter.setPen(colour);
        painter.drawPath(ring);
    }
}
