/*
 * Builds one head column in a one-row grid: the name takes the spare width, the drag handle a
 * narrow cell at the right. The box stores no width of its own; setWidth passes it on to the
 * widget and to the signal.
 */
#include "widgets/kit/tables/C_Box_Change.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/tables/c_Move_Box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

C_Box_Change::C_Box_Change(int id, int style) : QWidget(nullptr), m_style(style), m_id(id)
{
    m_grid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowMinimumHeight(0, 25);

    m_name = new QLabel(QStringLiteral("item"));
    m_name->setTextFormat(Qt::PlainText);

    m_handleBox = new QHBoxLayout;
    ThisWidgetCommon::ZeroBoxLayout(m_handleBox);
    m_handle = new c_Move_Box(this, style);

    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 10);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    m_grid->setColumnMinimumWidth(2, 3);

    m_grid->addWidget(m_name, 0, 1, m_style == 0 ? Qt::AlignLeft : Qt::AlignCenter);
    m_grid->addLayout(m_handleBox, 0, 2);
    m_handleBox->addWidget(m_handle, 2);
    setLayout(m_grid);
}

C_Box_Change::~C_Box_Change()
{
    // The handle, the handle box, the name label and the grid, in this order.
    delete m_handle;
    m_handle = nullptr;
    // removeItem only takes the handle box out of the grid without deleting it, so the delete
    // below is the only one.
    m_grid->removeItem(m_handleBox);
    delete m_handleBox;
    delete m_name;
    delete m_grid;
}

void C_Box_Change::setText(const QString &text)
{
    m_name->setText(text);
}

void C_Box_Change::setWidth(int w)
{
    // The limit is in place before receivers hear of it. Narrowest is not applied here;
    // C_PKTableHead::setColumnWidth raises smaller widths before calling.
    setFixedWidth(w);
    emit signalchangewidth(m_id, w);
}

#include "moc_C_Box_Change.cpp"
