#pragma once

#include <QReadWriteLock>
#include <QSemaphore>
#include <QThread>
#include <QWaitCondition>

#include <functional>

#include "KvWorkerTelemetry.h"

class IKvWorkerThreads;

// The host's worker thread: a QThread whose run() calls runPrologue(), runBody() and
// runEpilogue(). A worker loop calls the message hooks around each task it runs:
// runMessagePrologue() before, runMessageEpilogue() after, or runMessageErrorEpilogue() when
// an exception escaped the task.
class CKvWorkerThread : public QThread
{
    Q_OBJECT

public:
    explicit CKvWorkerThread(QObject* parent = nullptr);
    ~CKvWorkerThread() override;

    CKvWorkerTelemetry& telemetry() { return m_telemetry; }
    const CKvWorkerTelemetry& telemetry() const { return m_telemetry; }

    // The host's index of the thread among its workers; 0 at first, -1 for a thread that the
    // host does not count among them.
    int hostThreadIndex() const { return m_hostThreadIndex; }

    // QThread::wait without a time limit: returns once run() has ended; what the thread did
    // happens before the return.
    void waitFinished();

    // Called with lock held for writing: releases it while waiting on condition and returns,
    // with the lock held again, once predicate() is true. The predicate is tested under the
    // lock. The wait re-tests the predicate at short intervals, so a wake-up sent without
    // the lock is never missed for long.
    static void waitCondition(IKvWorkerThreads* workers, QWaitCondition& condition, QReadWriteLock& lock,
                              std::function<bool()> predicate);
    // Takes n permits of the semaphore, waiting as long as it takes.
    static void acquireSemaphore(IKvWorkerThreads* workers, QSemaphore& semaphore, int n);

protected:
    void run() override;

    virtual void runPrologue();
    virtual void runBody();
    virtual void runEpilogue();
    virtual void runMessagePrologue();
    virtual void runMessageEpilogue();
    virtual void runMessageErrorEpilogue();

public:
    // Aborting the thread's work: overridden by worker loops.
    virtual void abortCurrentTask();
    virtual void beginAbort();
    virtual void endAbort();

protected:

    int m_hostThreadIndex = 0;

private:
    CKvWorkerTelemetry m_telemetry;
};
