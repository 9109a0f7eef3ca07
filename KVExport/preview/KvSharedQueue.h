#ifndef KV_SHARED_QUEUE_H
#define KV_SHARED_QUEUE_H

#include "KvHandOver.h"
#include "KvItemSemaphore.h"
#include "KvSpinGate.h"
#include "KvThreadAnnotations.h"

#include <QList>
#include <QReadWriteLock>

#include <atomic>
#include <cstdint>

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
        appendLocked(item);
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

    // With the queue lock held for writing.
    void appendLocked(Ptr& item)
    {
        // QList copies what it appends: an empty item and a swap spare the reference count
        // two increments and two decrements under the lock.
        m_list.append(Ptr());
        m_list.last().swap(item);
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
//
// Workers that spin idle park in a place of the hand-over (see awaitItem), and a producer
// hands items to them there: a new item straight away when no queued item waits for a taker,
// else the oldest queued items, taken off the list under the lock that the producer holds
// anyway. So while a producer is at work, its workers leave the list and its lock to it, and
// an item moves from one core to another through one cache line. For the queue, an item
// handed over is an item the worker has taken; items are still taken in queue order.
template <class T, class Ptr> class TKvSharedBlockingQueue : public TKvSharedQueue<T, Ptr>
{
public:
    TKvSharedBlockingQueue() = default;

    // Appends the item and wakes one waiter, or hands items to idle workers; a closed queue
    // takes the item into its list.
    void enqueue(Ptr item)
    {
        m_handOver.noteQueued();
        if (m_handOver.anyParked() && m_items.available() == 0 && !isClosed() && m_handOver.handOver(item))
            return;
        {
            CKvSpinGate::CLocker gate(this->m_queueGate);
            CKvWriteLocker lock(&this->m_queueLock);
            this->appendLocked(item);
            m_items.release();
            // Each permit taken here stands for the item taken off the list, as a worker's.
            while (m_handOver.anyParked() && !isClosed() && m_items.tryAcquire())
            {
                if (this->m_list.isEmpty())
                    break; // the permit of an item that clear dropped
                Ptr first = this->m_list.takeFirst();
                if (!m_handOver.handOver(first))
                {
                    // The parked worker left meanwhile: the item and its permit go back.
                    this->m_list.prepend(Ptr());
                    this->m_list.first().swap(first);
                    m_items.release();
                    break;
                }
            }
        }
    }

    // Waits for a worker's next item. Answers the item handed over to the worker at the
    // place (claimed with claimPlace; -1 waits on the semaphore alone), or an empty Ptr once
    // the worker has taken a permit: then it takes the first item of the list, or leaves the
    // queue when it is closed. Sleeping goes through sleep(semaphore), as for the item
    // semaphore's acquire. `seen` is the worker's own record of the producers' item count.
    //
    // While producers are at work (their count moved since the worker last looked), the
    // worker parks and waits for them to hand it an item, even when items are queued; once
    // the count stands still for a while, or the queue is closed, it takes a permit itself.
    // It leaves its place before taking a permit, so that it never holds a permit while it
    // may be handed an item.
    // Without queued items it parks for the item semaphore's spin, then sleeps.
    template <class Sleep> Ptr awaitItem(int place, Sleep sleep, std::uint32_t& seen)
    {
        Ptr item;
        if (place < 0)
        {
            m_items.acquire(sleep);
            return item;
        }
        std::uint32_t now = m_handOver.queuedCount();
        if (now == seen && m_items.tryAcquire())
            return item;
        seen = now;
        int spins = 0;
        int still = 0;
        m_handOver.park(place);
        for (;;)
        {
            if (m_handOver.collect(place, item))
                return item;
            now = m_handOver.queuedCount();
            if (now != seen)
            {
                seen = now;
                still = 0;
            }
            // A closed queue's wake-up permits are taken at once: nobody hands items out then.
            const bool queued = m_items.available() > 0;
            if (queued && isClosed())
                still = kStillSpins;
            if (queued ? still >= kStillSpins : spins >= CKvItemSemaphore::kSpins)
            {
                if (m_handOver.unpark(place, item))
                    return item;
                if (!queued)
                    break;
                if (m_items.tryAcquire())
                    return item;
                // Another worker was quicker.
                m_handOver.park(place);
            }
            KvSpin::pause();
            ++spins;
            ++still;
        }
        m_items.acquire(sleep, 0);
        return item;
    }

    int claimPlace() { return m_handOver.claimPlace(); }
    void releasePlace(int place) { m_handOver.releasePlace(place); }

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
    TKvHandOver<Ptr> m_handOver;

private:
    // About 2 µs without a new item before a parked worker takes a queued item itself: a
    // producer at work queues an item every few tenths of a microsecond.
    static constexpr int kStillSpins = 128;
};

#endif
