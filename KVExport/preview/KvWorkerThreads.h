#ifndef KV_WORKER_THREADS_H
#define KV_WORKER_THREADS_H

#include "KvExportDefs.h"

#include <QReadWriteLock>
#include <QSemaphore>
#include <QWaitCondition>

#include <functional>

// The control interface of a worker pool. Tasks receive their pool through it.
class KVEXPORT_API IKvWorkerThreads
{
public:
    // Control bits of stop and pause.
    enum Ctl
    {
        Join = 1,  // wait until every worker has left its loop
        Abort = 2, // abort the running and the queued tasks
        JoinAndAbort = 3
    };
    // The thread count that start resolves from the machine's ideal thread count.
    static constexpr unsigned int AutomaticThreadCount = 0xFFFFFFFFu;

    virtual ~IKvWorkerThreads();
    virtual bool isRunning() const = 0;
    virtual void resizePool(unsigned int count) = 0;
    virtual void clear() = 0;
    virtual void abort() = 0;
    virtual void join() = 0;
    virtual void start() = 0;
    virtual void start(unsigned int count) = 0;
    virtual void stop(Ctl ctl) = 0;
    virtual void pause(Ctl ctl) = 0;
    virtual void resume() = 0;
    virtual void yieldCurrentThread() = 0;
    virtual void waitCondition(QWaitCondition& condition, QReadWriteLock& lock,
                               std::function<bool()> predicate) = 0;
    virtual void acquireSemaphore(QSemaphore& semaphore, int n) = 0;

    // The automatic thread count for an ideal thread count n: three quarters of n (a little
    // more, truncated), at least 1 and at most 4.
    static unsigned int automaticThreadCount(int idealThreadCount);
    // The same for the machine's ideal thread count (QThread::idealThreadCount, unless a
    // source was set).
    static unsigned int automaticThreadCount();
    // Replaces where the ideal thread count comes from (for tests and hosts that limit the
    // machine); an empty function goes back to QThread::idealThreadCount.
    static void setIdealThreadCountSource(std::function<int()> source);
};

// The empty locals policy of the pools: no members, no behaviour.
class CKvEmptyLocals
{
};

#endif
