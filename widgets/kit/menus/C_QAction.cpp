#include "widgets/kit/menus/C_QAction.h"

C_QAction::C_QAction(const QString &text, const std::string &key, QObject *parent)
    : QAction(text, parent), m_key(key)
{
    connect(this, &QAction::triggered, this, &C_QAction::triggered_slots);
}

void C_QAction::triggered_slots()
{
    const std::string key = m_key;
    emit triggered_signals(key);
}

#include "moc_C_QAction.cpp"
