#pragma once

#include <QMutex>

#include <functional>

class DownloadTransfer;
class iHttpDownloadS;

// What a download object (on its owner's thread) and its transfer (on the
// download thread) share. Each side reaches the other only through a post
// made under the link's lock, and each side cuts the link as it goes: a post
// is never made to an object that is gone, and one made before is dropped by
// Qt with its receiver. Neither side waits for the other.
class DownloadLink
{
public:
    explicit DownloadLink(iHttpDownloadS *owner) : m_owner(owner) {}
    DownloadLink(const DownloadLink &) = delete;
    DownloadLink &operator=(const DownloadLink &) = delete;

    // The owner's thread, before the transfer takes its first call.
    void Attach(DownloadTransfer *transfer);
    // Runs call(owner) on the owner's thread, queued; nothing when the owner
    // is gone by then. Any thread.
    void PostToOwner(std::function<void(iHttpDownloadS *)> call);
    // Runs call(transfer) on the transfer's thread, queued; false (and
    // nothing) when the transfer is gone. Any thread.
    bool PostToTransfer(std::function<void(DownloadTransfer *)> call);
    // The owner's destructor.
    void CutOwner();
    // The transfer's destructor (on its thread).
    void CutTransfer();

private:
    QMutex m_lock;
    iHttpDownloadS *m_owner;
    DownloadTransfer *m_transfer = nullptr;
};
