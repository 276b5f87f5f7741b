#include "library/filters/tags/TagsStyleFilter.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "library/filters/tags/TagsStyleFilter_ViewTable.h"
#include "widgets/lists/FlowLayout.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>

TagsStyleFilter::TagsStyleFilter(int listKey, QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
    , m_listKey(listKey)
{
    m_title = new QLabel(QStringLiteral("风格:"), this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(".QLabel{color:rgb(98,98,98);font:14px;}");
    m_table = new TagsStyleFilter_ViewTable(this, listKey);
    m_placeholder = new QWidget(this);
    m_placeholder->hide();
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 55);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowMinimumHeight(0, 3);
    m_grid->setRowStretch(1, 1);
    m_grid->addWidget(m_title, 1, 0, Qt::AlignTop);
    m_grid->addWidget(m_table, 0, 1, 2, 1);
    m_grid->addWidget(m_placeholder, 0, 2, 2, 1);
    connect(m_table, &TagsStyleFilter_ViewTable::signals_no_result, this, &TagsStyleFilter::slot_no_result);
}

void TagsStyleFilter::LoadOnce()
{
    if (m_loaded)
        return;
    m_table->start_load(m_listKey);
    m_chosenId = 0;
    m_loaded = true;
}

void TagsStyleFilter::SetTitle(const QString &text, int minimumWidth)
{
    m_title->setText(text);
    if (minimumWidth > 0)
        m_grid->setColumnMinimumWidth(0, minimumWidth);
}

void TagsStyleFilter::ClearChoose()
{
    m_table->slot_view_table_item_clicked(-2);
    m_chosenId = 0;
}

void TagsStyleFilter::slot_my_item_clicked(int id, QString text)
{
    qDebug().noquote() << "TagsStyleFilter::slot_my_item_clicked:" << id;
    if (id == m_chosenId) {
        if (!m_canCancel)
            return;
        // The row has shown itself unchosen already.
        id = -1;
    } else {
        m_table->slot_view_table_item_clicked(m_chosenId);
    }
    m_chosenId = id;
    m_chosenText = text;
    emit signals_clicked_tag_changed(id);
    qDebug().noquote() << "signals_clicked_tag_changed(_id)=" << id;
}

void TagsStyleFilter::slot_no_result(bool fewTags)
{
    m_placeholder->setVisible(fewTags);
    FitHeight();
}

void TagsStyleFilter::FitHeightToTags(int height)
{
    m_fitHeight = height;
    setFixedHeight(height);
    if (QScrollArea *area = m_table->scroll_area())
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pills count in the rows once they show and take their style
    // sheet's size only when polished, both after the list's build ended
    // when the line was hidden then: the line fits itself again whenever
    // the pills' layout asks for another look.
    if (QWidget *pills = m_table->flow_layout()->parentWidget())
        pills->installEventFilter(this);
    FitHeight();
}

bool TagsStyleFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        FitHeight();
    return QWidget::eventFilter(watched, event);
}

void TagsStyleFilter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        FitHeight();
}

void TagsStyleFilter::FitHeight()
{
    if (m_fitHeight <= 0)
        return;
    // Without its scroll bar the list's pills have the list's whole width,
    // which the line's layout has set before its own resize event.
    const int pillsWidth = m_table->width();
    if (pillsWidth <= 0)
        return;
    // The grid's first row keeps 3 pixels above the pills.
    const int needed = m_table->flow_layout()->heightForWidth(pillsWidth) + 3;
    setFixedHeight(qMax(m_fitHeight, needed));
}
