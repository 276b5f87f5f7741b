/*
 * Keeps a list of column widgets in step with a row layout, with a filler behind them for the
 * spare width. setColumns appends to what is there, so replacing the columns takes a clearColumns
 * first. The head deletes its columns itself, including widgets handed to addColumn.
 */
#include "widgets/kit/tables/C_PKTableHead.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/tables/C_Box_Change.h"

#include <QHBoxLayout>

namespace {
const int kFirstWidth = 120;
} // namespace

C_PKTableHead::C_PKTableHead(int style) : QWidget(nullptr), m_style(style)
{
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    setLayout(m_row);
    m_filler = new QWidget(nullptr);
    ThisWidgetCommon::SetBackgroundPixmap(this,
                                          m_style != 0 ? QStringLiteral(":/images/sys_table_head_bg_b.png")
                                                       : QStringLiteral(":/images/sys_table_head_bg_a.png"),
                                          0, false);
    m_flag = false;
}

C_PKTableHead::~C_PKTableHead()
{
    qDeleteAll(m_columns);
    m_columns.clear();
    delete m_filler;
    m_filler = nullptr;
    delete m_row;
}

void C_PKTableHead::setColumns(const QStringList &names)
{
    for (int i = 0; i < names.size(); ++i) {
        auto *box = new C_Box_Change(i, m_style);
        box->setText(names.at(i));
        box->setWidth(kFirstWidth);
        addColumn(box);
    }
    m_names = names;
    addFiller();
}

void C_PKTableHead::setColumnWidth(unsigned index, int width)
{
    // The index is unsigned, so a caller's -1 arrives as a huge number and is turned away here
    // too.
    if (index >= unsigned(m_columns.size()))
        return;
    auto *box = qobject_cast<C_Box_Change *>(m_columns.at(int(index)));
    if (box)
        box->setWidth(width < C_Box_Change::Narrowest ? C_Box_Change::Narrowest : width);
}

void C_PKTableHead::clearColumns()
{
    // Deleting a widget also takes it out of the row, so only the list is left to clear. names()
    // keeps the old names until they are set again.
    qDeleteAll(m_columns);
    m_columns.clear();
}

void C_PKTableHead::addColumn(QWidget *column)
{
    m_columns.append(column);
    m_row->addWidget(column, 1);
}

void C_PKTableHead::addFiller()
{
    // Taking the filler out and adding it again puts it behind columns appended since, so this is
    // called after addColumn.
    m_row->removeWidget(m_filler);
    m_row->addWidget(m_filler, 1);
}

#include "moc_C_PKTableHead.cpp"
