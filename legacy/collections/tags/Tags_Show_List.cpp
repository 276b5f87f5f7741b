/*
 * Places the tag link in front of the tag buttons and hands the tags text to the table, which
 * splits it and rebuilds the buttons. A click on the link edits nothing here: it goes out as
 * signal_change_tag, and the new text has to come back through SetTags.
 */
#include "legacy/collections/tags/Tags_Show_List.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/collections/tags/Tags_Show_ViewTable.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QGridLayout>

Tags_Show_List::Tags_Show_List(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    m_table = new Tags_Show_ViewTable(this);
    m_link = new C_TextButton(this);
    m_link->setStyleSheet("color:rgb(23,76,214);font:12px;");
    m_link->setFixedSize(40, 18);
    m_link->setText(QStringLiteral("标签:"));

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 0);
    // Only the table's column stretches, so the link stays directly in front of the first tag and
    // spare width goes to the buttons.
    m_grid->setColumnStretch(2, 1);
    m_grid->addWidget(m_link, 0, 1);
    m_grid->addWidget(m_table, 0, 2);

    connect(m_link, &C_TextButton::clicked, this, &Tags_Show_List::slot_cbtn_tag_txt_clicked);
}

void Tags_Show_List::SetTags(QString tags)
{
    m_table->SetTags(tags);
}

void Tags_Show_List::SetEditable(bool editable)
{
    m_link->setClickEnabled(editable);
}

void Tags_Show_List::slot_cbtn_tag_txt_clicked()
{
    emit signal_change_tag();
}
