#ifndef KV_ITEM_SEMAPHORE_H
#define KV_ITEM_SEMAPHORE_H

#include "KvSpinGate.h"
#include "KvThreadAnnotations.h"

#include <QSemaphore>

#include <algorithm>
#include <atomic>

// A counting semaphore for queues that hand out one permit per queued item. The permits live
// in an atomic count: releasing and taking a permit costs one atomic operation while nobody
// sleeps. A taker that finds no permit spins briefly, then sleeps on a QSemaphore that is
// released only for takers that are asleep (or about to be). The count goes below zero by
// the number of such sleepers.
//
// Sleepers are woken one after the other: a release wakes one sleeper at most, and the
// permits it owes to further sleepers wait until that sleeper is up and wakes the next one.
// So a producer queuing items for sleeping workers pays for one wake-up, not one per item,
// and the workers it wakes, which have nothing better to do, wake each other.
class CKvItemSemaphore
{
public:
    // About 27 µs (a pause takes some 18 ns on the machines measured): longer than a
    // producer under contention takes from one item to the next, so that a worker that runs
    // short tasks catches the next item without a sleep and a wake-up, and longer than a
    // caller takes from the end of one batch (woken from its idle wait) to the first item of
    // the next. Every sleep costs the producer a wake-up system call, which on a virtual
    // machine is an interrupt to another processor; with four workers on 1 µs tasks the
    // producer is the bottleneck, and a spin of 4.5 µs still let workers fall asleep between
    // its items. Measured with the processors free, the pool takes 2.6 times as long without
    // any spin.
    static constexpr int kSpins = 1500;

    explicit CKvItemSemaphore(int permits = 0) : m_count(permits) {}
    CKvItemSemaphore(const CKvItemSemaphore&) = delete;
    CKvItemSemaphore& operator=(const CKvItemSemaphore&) = delete;

    // The permits that a taker would get without waiting.
    int available() const
    {
        const int count = m_count.load(std::memory_order_relaxed);
        return count > 0 ? count : 0;
    }

    // Threads inside acquire() that found no permit at once: spinning or asleep.
    int waiters() const { return m_waiters.load(); }

    // Adds n permits; as many sleepers as the permits go to are woken, one after the other.
    void release(int n = 1)
    {
        if (n <= 0)
            return;
        const int before = m_count.fetch_add(n, std::memory_order_acq_rel);
        if (before < 0)
        {
            m_owed.fetch_add(std::min(n, -before));
            wakeNext();
        }
    }

    // Takes one permit when one is free.
    bool tryAcquire()
    {
        int count = m_count.load(std::memory_order_relaxed);
        while (count > 0)
            if (m_count.compare_exchange_weak(count, count - 1, std::memory_order_acquire,
                                              std::memory_order_relaxed))
                return true;
        return false;
    }

    // Takes one permit, waiting as long as it takes. When it has to sleep, sleep(semaphore)
    // takes one permit of the given QSemaphore (the pool passes it on to its own wait
    // function); every such permit is released for exactly one sleeper.
    // A caller that has spun already may ask for fewer spins before the sleep.
    template <class Sleep> void acquire(Sleep sleep, int spins = kSpins)
    {
        if (tryAcquire())
            return;
        ++m_waiters;
        bool taken = false;
        for (int i = 0; i < spins && !taken; ++i)
        {
            KvSpin::pause();
            taken = tryAcquire();
        }
        // A count at or below zero before the decrement: this thread is a sleeper now, and
        // the release that gives it its permit wakes it.
        if (!taken && m_count.fetch_sub(1, std::memory_order_acq_rel) <= 0)
        {
            sleep(m_sleepers);
            KvThreadAnnotations::acquired(this);
            // This thread was the wake-up under way; it wakes the next sleeper owed a permit.
            m_waking.store(false);
            wakeNext();
        }
        --m_waiters;
    }

    void acquire()
    {
        acquire([](QSemaphore& semaphore) { semaphore.acquire(); });
    }

private:
    // Wakes one sleeper that is owed a permit, unless a wake-up is already under way: the
    // sleeper that it wakes calls this again. The owed count is tested again after the
    // under-way mark is cleared, so that a permit owed meanwhile is not left behind.
    void wakeNext()
    {
        while (m_owed.load() > 0)
        {
            bool underWay = false;
            if (!m_waking.compare_exchange_strong(underWay, true))
                return;
            int owed = m_owed.load();
            while (owed > 0 && !m_owed.compare_exchange_weak(owed, owed - 1))
            {
            }
            if (owed > 0)
            {
                KvThreadAnnotations::releasing(this);
                m_sleepers.release(1);
                return;
            }
            m_waking.store(false);
        }
    }

    alignas(64) std::atomic<int> m_count;
    alignas(64) std::atomic<int> m_waiters{0};
    // Permits that sleepers are owed and have not been woken for yet.
    std::atomic<int> m_owed{0};
    // True from the wake-up of a sleeper until that sleeper is up.
    std::atomic<bool> m_waking{false};
    QSemaphore m_sleepers{0};
};

#endif
