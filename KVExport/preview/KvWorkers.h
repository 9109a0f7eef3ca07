#ifndef KV_WORKERS_H
#define KV_WORKERS_H

#include "KvSharedQueue.h"
#include "KvWorkerThreads.h"
#include "KvWorkersThread.h"

#include "KvWorkerThread.h"

#include <QSharedPointer>
#include <QThread>
#include <QVector>

#include <atomic>

// A pool of worker threads that take tasks from one blocking queue in queue order and run
// them, one at a time per thread. Thread is a TKvWorkerThread of the same Task and Locals.
//
// Locks, in the order they are taken: the pool lock (recursive; every control operation
// takes it for writing), then at most one of the abort, start and idle locks, then the
// queue lock or a worker's thread lock. Workers never take the pool lock.
template <class Task, class Thread, class Locals>
class TKvWorkers : public TKvSharedBlockingQueue<Task, QSharedPointer<Task>>,
                   public Locals,
                   public IKvWorkerThreads
{
public:
    typedef TKvSharedBlockingQueue<Task, QSharedPointer<Task>> Queue;

    explicit TKvWorkers(unsigned int threadCount) : m_threadCount(threadCount) {}

    // Drops the queued tasks, tells the running ones to abort and returns once every worker
    // has finished.
    ~TKvWorkers() override
    {
        CKvWriteLocker pool(&m_poolLock);
        dropQueued();
        closeQueue();
        const bool won = beginAbort();
        m_running = false;
        joinSlots();
        if (won)
            endAbort();
        m_slots.clear();
        updateSlotCount();
    }

    // Queues the task and answers true; refuses it (false, the task left as it is) while the
    // pool aborts or while it has no worker slot that could ever run it.
    bool enqueue(QSharedPointer<Task> task)
    {
        if (!task || m_aborting.load() || m_slotCount.load() == 0)
            return false;
        task->enterAwaitState(task);
        ++m_outstanding;
        Queue::enqueue(std::move(task));
        return true;
    }

    bool isRunning() const override
    {
        CKvReadLocker pool(&m_poolLock);
        return m_running;
    }

    void start() override
    {
        CKvWriteLocker pool(&m_poolLock);
        if (m_threadCount == AutomaticThreadCount)
            m_threadCount = automaticThreadCount();
        // A pool without a slot has nothing running: it is started again with its count.
        if (m_running && !m_slots.isEmpty())
            return;
        joinSlots();
        Queue::reopen();
        m_slots.resize(static_cast<int>(m_threadCount));
        launchSlots();
        m_running = true;
    }

    void start(unsigned int count) override
    {
        CKvWriteLocker pool(&m_poolLock);
        m_threadCount = count;
        start();
    }

    void resume() override
    {
        CKvWriteLocker pool(&m_poolLock);
        if (m_running && !m_slots.isEmpty())
            return;
        if (m_threadCount == AutomaticThreadCount)
            m_threadCount = automaticThreadCount();
        // Surplus workers leave the closed queue before their slots go.
        for (int i = static_cast<int>(m_threadCount); i < m_slots.size(); ++i)
            if (m_slots[i])
                m_slots[i]->waitFinished();
        Queue::reopen();
        m_slots.resize(static_cast<int>(m_threadCount));
        launchSlots();
        m_running = true;
    }

    void stop(Ctl ctl) override
    {
        CKvWriteLocker pool(&m_poolLock);
        if (!m_running)
            return;
        clear();
        closeQueue();
        const bool won = (ctl & Abort) ? beginAbort() : false;
        m_running = false;
        if (ctl & Join)
            join();
        if (won)
            endAbort();
    }

    void pause(Ctl ctl) override
    {
        CKvWriteLocker pool(&m_poolLock);
        if (!m_running)
            return;
        closeQueue();
        m_running = false;
        if (ctl & Join)
            join();
    }

    void resizePool(unsigned int count) override
    {
        CKvWriteLocker pool(&m_poolLock);
        if (static_cast<int>(count) >= m_slots.size())
        {
            m_threadCount = count;
            m_slots.resize(static_cast<int>(count));
            updateSlotCount();
            return;
        }
        stop(JoinAndAbort);
        start(count);
    }

    // Drains the pool without stopping it: queued tasks end aborted without running, running
    // tasks are told to abort; returns once no task is outstanding.
    void abort() override
    {
        CKvWriteLocker pool(&m_poolLock);
        const bool won = beginAbort();
        awaitIdle(0);
        if (won)
            endAbort();
    }

    void clear() override
    {
        int dropped = 0;
        {
            CKvWriteLocker pool(&m_poolLock);
            dropped = Queue::clear();
        }
        if (dropped && m_outstanding.fetch_sub(dropped) == dropped)
            wakeIdleWaiters();
    }

    void join() override
    {
        CKvWriteLocker pool(&m_poolLock);
        joinSlots();
    }

    void yieldCurrentThread() override { QThread::usleep(500); }

    void waitCondition(QWaitCondition& condition, QReadWriteLock& lock,
                       std::function<bool()> predicate) override
    {
        CKvWorkerThread::waitCondition(this, condition, lock, std::move(predicate));
    }

    void acquireSemaphore(QSemaphore& semaphore, int n) override
    {
        CKvWorkerThread::acquireSemaphore(this, semaphore, n);
    }

    // The first step of an abort: false when another caller's abort is under way. Otherwise
    // refuses new tasks, sets every worker's abort flag and aborts every running task.
    bool beginAbort()
    {
        {
            CKvWriteLocker lock(&m_abortLock);
            if (m_aborting.load())
                return false;
            m_aborting = true;
        }
        for (const QSharedPointer<Thread>& worker : m_slots)
        {
            if (!worker)
                continue;
            worker->beginAbort();
            worker->abortCurrentTask();
        }
        return true;
    }

    // The last step of an abort, for the caller whose beginAbort answered true.
    void endAbort()
    {
        if (!m_aborting.load())
            return;
        for (const QSharedPointer<Thread>& worker : m_slots)
            if (worker)
                worker->endAbort();
        m_aborting = false;
    }

    // Waits until every started worker has entered its loop.
    void awaitStarted()
    {
        CKvWriteLocker pool(&m_poolLock);
        CKvWriteLocker start(&m_startLock);
        if (m_startedThreads >= static_cast<unsigned int>(m_slots.size()))
            return;
        for (const QSharedPointer<Thread>& worker : m_slots)
            if (worker && worker->m_serving.load())
                worker->awaitStarted();
    }

    // Waits until no task is outstanding. While the pool aborts and no worker serves the
    // queue (a stopped or paused pool), the queued tasks are aborted here instead.
    void awaitIdle(unsigned long)
    {
        CKvWriteLocker pool(&m_poolLock);
        awaitStarted();
        CKvWriteLocker idle(&m_idleLock);
        waitCondition(m_idleCondition, m_idleLock,
                      [this]
                      {
                          if (m_aborting.load() && !servesQueue())
                              abortQueued();
                          return m_outstanding.load() == 0;
                      });
        m_idleCondition.wakeAll();
    }

    // Read under the pool lock held for reading: the number of worker objects.
    int slotCount() const
    {
        CKvReadLocker pool(&m_poolLock);
        return m_slots.size();
    }
    unsigned int threadCount() const
    {
        CKvReadLocker pool(&m_poolLock);
        return m_threadCount;
    }
    unsigned int startedThreadCount() const
    {
        CKvReadLocker start(&m_startLock);
        return m_startedThreads;
    }
    // Between a successful beginAbort and endAbort: new tasks are refused.
    bool isAborting() const { return m_aborting.load(); }
    // Tasks accepted and not yet done.
    qint64 outstanding() const { return m_outstanding.load(); }
    // The worker of a slot (null for an empty slot or a slot out of range).
    QSharedPointer<Thread> worker(int slot) const
    {
        CKvReadLocker pool(&m_poolLock);
        return slot >= 0 && slot < m_slots.size() ? m_slots[slot] : QSharedPointer<Thread>();
    }

    mutable QReadWriteLock m_poolLock{QReadWriteLock::Recursive};

private:
    friend Thread;

    void wakeIdleWaiters()
    {
        CKvWriteLocker idle(&m_idleLock);
        m_idleCondition.wakeAll();
    }

    // Whether some worker will take the queued tasks.
    bool servesQueue() const
    {
        if (!m_running.load())
            return false;
        for (const QSharedPointer<Thread>& worker : m_slots)
            if (worker && worker->m_serving.load())
                return true;
        return false;
    }

    // Ends every queued task aborted, as a worker would during an abort.
    void abortQueued()
    {
        while (QSharedPointer<Task> task = Queue::dequeue())
        {
            task->enterAbortedState(task);
            --m_outstanding;
        }
    }

    void dropQueued()
    {
        const int dropped = Queue::clear();
        m_outstanding -= dropped;
    }

    void closeQueue()
    {
        int workers = 0;
        for (const QSharedPointer<Thread>& worker : m_slots)
            if (worker)
                ++workers;
        Queue::close(workers);
    }

    void joinSlots()
    {
        for (const QSharedPointer<Thread>& worker : m_slots)
            if (worker)
                worker->waitFinished();
    }

    // Fills and starts every slot; a worker still in its loop is left running, one that has
    // left it is waited for and started again.
    void launchSlots()
    {
        for (QSharedPointer<Thread>& worker : m_slots)
        {
            if (!worker)
                worker = QSharedPointer<Thread>::create(this);
            if (worker->m_serving.load() && worker->isRunning())
                continue;
            worker->waitFinished();
            {
                // It enters its loop again and counts itself then.
                CKvWriteLocker start(&m_startLock);
                if (worker->m_started && m_startedThreads > 0)
                    --m_startedThreads;
                worker->m_started = false;
            }
            worker->m_abort = m_aborting.load();
            worker->m_serving = true;
            worker->start(QThread::NormalPriority);
        }
        updateSlotCount();
    }

    void updateSlotCount() { m_slotCount = m_slots.size(); }

    QReadWriteLock m_idleLock;
    QReadWriteLock m_abortLock;
    mutable QReadWriteLock m_startLock;
    QVector<QSharedPointer<Thread>> m_slots;
    unsigned int m_threadCount;
    unsigned int m_startedThreads = 0;
    std::atomic<bool> m_running{false};
    alignas(64) std::atomic<qint64> m_outstanding{0};
    QWaitCondition m_idleCondition;
    std::atomic<bool> m_aborting{false};
    // The number of slots, for enqueue, which takes no pool lock.
    std::atomic<int> m_slotCount{0};
};

#endif
