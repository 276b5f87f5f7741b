#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <memory>

// Where a facility finds the source it reads: the one a test installed, or
// else a Default made on first use. Installing null restores the default.
// Any thread.
template <class Source, class Default = Source>
class SourceSlot
{
public:
    std::shared_ptr<Source> Get()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_source)
            m_source = std::make_shared<Default>();
        return m_source;
    }

    void Set(std::shared_ptr<Source> source)
    {
        QMutexLocker lock(&m_mutex);
        m_source = std::move(source);
    }

private:
    QMutex m_mutex;
    std::shared_ptr<Source> m_source;
};
