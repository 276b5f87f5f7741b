/*
 * Lays out a title, a line of tags and a button for more, and carries choices from the table to
 * the page. A derived class supplies the table through CreateViewTable, so BuildUi must run before
 * the methods that use the title or the table. Refresh reloads the tags when the version counter
 * has grown, and a new choice is stored and then signalled.
 */
#include "library/filters/foldable/FoldableTagsFilter.h"

#include "app/FileLogger.h"
#include "library/filters/foldable/FoldableTagsFilter_BtnMore.h"
#include "library/filters/foldable/IF_FoldableTagsFilter_ViewTable.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

FoldableTagsFilter::FoldableTagsFilter(int listKey, QWidget *page, int lineWidth)
    : IF_FoldableTagsFilter(listKey, page)
    , m_choosedText(QStringLiteral("全部"))
    , m_listKey(listKey)
    , m_lineWidth(lineWidth)
{
}

void FoldableTagsFilter::BuildUi()
{
    m_title = new QLabel(QStringLiteral("风格:"), this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet("color:rgb(98,98,98);font:14px;");
    // Must set m_viewTable, which the layout and the connections below use. It is pure virtual
    // here, so BuildUi cannot run from this class's constructor.
    CreateViewTable();
    m_moreButton = new FoldableTagsFilter_BtnMore(this);
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setColumnStretch(0, 0);
    m_layout->setColumnMinimumWidth(0, 55);
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(2, 0);
    m_layout->setRowStretch(0, 0);
    m_layout->setRowMinimumHeight(0, 3);
    m_layout->setRowStretch(1, 0);
    m_layout->setRowStretch(2, 1);
    // The title and the button span rows 0 and 1, while the tags sit in row 1 alone, 3 pixels
    // lower.
    m_layout->addWidget(m_title, 0, 0, 2, 1);
    m_layout->addWidget(m_viewTable, 1, 1);
    m_layout->addWidget(m_moreButton, 0, 2, 2, 1);
    connect(m_moreButton, &FoldableTagsFilter_BtnMore::clicked, this, &FoldableTagsFilter::slot_btn_more_clicked);
    connect(m_viewTable, &IF_FoldableTagsFilter_ViewTable::signals_need_expand_display, this,
            &FoldableTagsFilter::slot_need_expand_display);
    m_moreButton->hide();
}

void FoldableTagsFilter::SetTitle(const QString &title)
{
    m_title->setText(title);
}

QString FoldableTagsFilter::Title() const
{
    return m_title->text();
}

void FoldableTagsFilter::Refresh()
{
    const int version = MMSCMibSingleton<UiDriverManager>::instance()->GetUiVersion("UiVer_Public");
    // The stored version starts at -1, so a counter of 0 loads; after that 0 >= 0 returns early
    // until the counter reaches 1.
    if (m_uiVersion >= version)
        return;
    m_viewTable->start_load(m_listKey);
    m_choosedId = 0;
    m_uiVersion = version;
}

void FoldableTagsFilter::ClearChoose()
{
    m_viewTable->slot_view_table_item_clicked(-2);
    m_choosedId = 0;
}

int FoldableTagsFilter::GetChoosedId()
{
    return m_choosedId;
}

void FoldableTagsFilter::slot_my_item_clicked(int id, QString text)
{
    LogInfo(QString("FoldableTagsFilter::slot_my_item_clicked:%1").arg(id));
    // Picking the chosen tag again reports nothing. The new id is stored before the signals, so a
    // slot that calls GetChoosedId() already gets it.
    if (id == m_choosedId)
        return;
    m_choosedId = id;
    m_choosedText = text;
    emit sinal_FilterMenuValueChanged(m_title->text(), text);
    emit signals_clicked_tag_changed(id, text);
    LogInfo(QString("signals_clicked_tag_changed(_id)=%1").arg(id));
}

void FoldableTagsFilter::slot_no_result(bool)
{
}

void FoldableTagsFilter::slot_need_expand_display(bool expand)
{
    m_moreButton->setVisible(expand);
}

void FoldableTagsFilter::slot_clear_choose()
{
    // Unlike ClearChoose, this reports the reset and leaves the table alone.
    m_choosedId = 0;
    emit signals_clicked_tag_changed(0, QString());
}

void FoldableTagsFilter::slot_btn_more_clicked()
{
    emit sinal_btn_more_clicked(m_choosedId, m_choosedText);
}
