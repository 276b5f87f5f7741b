/*
 * Keeps a small stock of ready-made widgets, topped up by one single-shot timer. Every request to
 * make rows restarts that timer, so a later one replaces a wait still pending; taking a row orders
 * no replacement.
 */
#include "widgets/lists/SpareRows.h"

#include <QLayout>

#include <algorithm>

SpareRows::SpareRows(QWidget *parent, int count, Maker make, int delayMs)
    : QObject(parent)
    , m_parent(parent)
    , m_count(count)
    , m_make(std::move(make))
    , m_delayMs(delayMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SpareRows::MakeOne);
}

SpareRows::~SpareRows()
{
    m_timer.stop();
}

QWidget *SpareRows::Take()
{
    // A spare deleted elsewhere leaves a null entry, discarded here.
    while (!m_spares.isEmpty()) {
        QWidget *row = m_spares.takeFirst();
        if (row)
            return row;
    }
    return nullptr;
}

void SpareRows::Refill()
{
    if (Ready() < m_count)
        m_timer.start(m_delayMs);
}

void SpareRows::MakeNow()
{
    if (Ready() < m_count)
        m_timer.start(0);
}

void SpareRows::Hold()
{
    m_timer.stop();
}

int SpareRows::Ready() const
{
    return int(std::count_if(m_spares.cbegin(), m_spares.cend(),
                             [](const QPointer<QWidget> &row) { return !row.isNull(); }));
}

void SpareRows::MakeOne()
{
    if (!m_parent || Ready() >= m_count)
        return;
    QWidget *row = m_make();
    // A null from the maker ends the chain until Refill or MakeNow.
    if (!row)
        return;
    if (row->parentWidget() != m_parent)
        row->setParent(m_parent);
    // Hidden on purpose: a layout it joins later leaves its showing to the taker.
    row->hide();
    // Style and layout work is done now, not at the row's first showing.
    row->ensurePolished();
    if (QLayout *own = row->layout())
        own->activate();
    m_spares.append(row);
    if (Ready() < m_count)
        m_timer.start(0);
}

#include "moc_SpareRows.cpp"
