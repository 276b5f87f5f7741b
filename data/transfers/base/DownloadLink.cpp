#include "data/transfers/base/DownloadLink.h"

#include "data/transfers/base/DownloadTransfer.h"
#include "data/transfers/base/iHttpDownloadS.h"

#include <QMetaObject>
#include <QMutexLocker>

void DownloadLink::Attach(DownloadTransfer *transfer)
{
    QMutexLocker guard(&m_lock);
    m_transfer = transfer;
}

void DownloadLink::PostToOwner(std::function<void(iHttpDownloadS *)> call)
{
    QMutexLocker guard(&m_lock);
    if (!m_owner)
        return;
    // The owner is the receiver: the call runs only while it exists, and the
    // lock keeps its destructor from passing until the post is made.
    iHttpDownloadS *owner = m_owner;
    QMetaObject::invokeMethod(owner, [owner, call = std::move(call)] { call(owner); }, Qt::QueuedConnection);
}

bool DownloadLink::PostToTransfer(std::function<void(DownloadTransfer *)> call)
{
    QMutexLocker guard(&m_lock);
    if (!m_transfer)
        return false;
    DownloadTransfer *transfer = m_transfer;
    QMetaObject::invokeMethod(transfer, [transfer, call = std::move(call)] { call(transfer); },
                              Qt::QueuedConnection);
    return true;
}

void DownloadLink::CutOwner()
{
    QMutexLocker guard(&m_lock);
    m_owner = nullptr;
}

void DownloadLink::CutTransfer()
{
    QMutexLocker guard(&m_lock);
    m_transfer = nullptr;
}
