#ifndef KV_SHARED_QUEUE_H
#define KV_SHARED_QUEUE_H

#include "KvItemSemaphore.h"
#include "KvSpinGate.h"
#include "KvThreadAnnotations.h"

#include <QList>
#include <QReadWriteLock>

#include <atomic>

// A list of items behind a recursive read-write lock, oldest first. Users may hold the lock
// for reading and walk the list. Ptr is QSharedPointer<T> for task queues (QImage for the
// queue of reusable images); an empty queue hands out an empty Ptr.
template <class T, class Ptr> class TKvSharedQueue
{
public:
    TKvSharedQueue() = default;
    TKvSharedQueue(const TKvSharedQueue&) = delete;
    TKvSharedQueue& operator=(const TKvSharedQueue&) = delete;
    virtual ~TKvSharedQueue() = default;

    void enqueue(Ptr item)
    {
        CKvSpinGate::CLocker gate(m_queueGate);
        CKvWriteLocker lock(&m_queueLock);
        // QList copies what it appends: an empty item and a swap spare the reference count
        // two increments and two decrements under the lock.
        m_list.append(Ptr());
        m_list.last().swap(item);
    }

    Ptr dequeue()
    {
        CKvSpinGate::CLocker gate(m_queueGate);
        CKvWriteLocker lock(&m_queueLock);
        if (m_list.isEmpty())
            return Ptr();
        return m_list.takeFirst();
    }

    // Drops every item and answers how many there were.
    int clear()
    {
        QList<Ptr> old;
        {
            CKvWriteLocker lock(&m_queueLock);
            old.swap(m_list);
        }
        return old.size();
    }

    int size() const
    {
        CKvReadLocker lock(&m_queueLock);
        return m_list.size();
    }

    mutable QReadWriteLock m_queueLock{QReadWriteLock::Recursive};
    QList<Ptr> m_list;
    // Taken in front of the queue lock by the short steps that producers and workers take
    // once per item (enqueue, dequeue, a worker taking its task).
    CKvSpinGate m_queueGate;
};

// A shared queue that workers wait on. The item semaphore only wakes them: one permit per
// queued item, plus the wake-up permits of a close. A worker that wakes on a closed queue
// takes nothing and leaves; one that wakes on an open, empty queue waits again.
template <class T, class Ptr> class TKvSharedBlockingQueue : public TKvSharedQueue<T, Ptr>
{
public:
    TKvSharedBlockingQueue() = default;

    // Appends the item and wakes one waiter; a closed queue takes the item as well.
    void enqueue(Ptr item)
    {
        TKvSharedQueue<T, Ptr>::enqueue(std::move(item));
        // Released after the lock, so that the worker it wakes does not wait for it.
        m_items.release();
    }

    // Marks the queue closed and wakes `wakeups` workers (the workers that may be waiting on
    // it or may come back to it), so that each of them leaves.
    void close(int wakeups)
    {
        CKvWriteLocker lock(&this->m_queueLock);
        m_closed = 1;
        if (wakeups > 0)
            m_items.release(wakeups);
    }

    // Opens the queue again: the permits become the number of queued items, so the workers
    // of the reopened queue run the items that are still queued and then wait.
    void reopen()
    {
        CKvWriteLocker lock(&this->m_queueLock);
        m_closed = 0;
        const int queued = this->m_list.size();
        const int available = m_items.available();
        if (available < queued)
            m_items.release(queued - available);
        // A waiter may take a permit meanwhile; take the surplus back one at a time.
        while (m_items.available() > queued && m_items.tryAcquire())
        {
        }
    }

    bool isClosed() const { return m_closed.load() != 0; }

    // Drops the items, closes the queue and wakes every thread that still waits on it.
    ~TKvSharedBlockingQueue() override
    {
        this->clear();
        close(m_items.waiters());
    }

    CKvItemSemaphore m_items{0};
    std::atomic<int> m_closed{0};
};

#endif
