#include "widgets/lists/ListLoadGate.h"

#include <QCoreApplication>

bool ListLoadGate::Enter()
{
    m_lock.lockForRead();
    if (m_open)
        return true;
    m_lock.unlock();
    return false;
}

void ListLoadGate::Leave()
{
    m_lock.unlock();
}

bool ListLoadGate::RunReleased(const std::function<void()> &work)
{
    m_lock.unlock();
    work();
    // A closing table waits for the write lock; readers queue behind it, so
    // this returns after Close with the gate closed.
    m_lock.lockForRead();
    return m_open;
}

void ListLoadGate::Close()
{
    m_lock.lockForWrite();
    m_open = false;
    m_lock.unlock();
}

void ListLoadGate::PostToTable(const std::function<void(QWidget *)> &deliver)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The application object lives on the GUI thread for the whole run; the
    // table's guarded pointer is read there, where tables are destroyed.
    std::shared_ptr<ListLoadGate> self = shared_from_this();
    QMetaObject::invokeMethod(
        app, [self, deliver] {
            if (QWidget *t = self->table.data())
                deliver(t);
        },
        Qt::QueuedConnection);
}
