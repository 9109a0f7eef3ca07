#ifndef KV_WORKERS_THREAD_H
#define KV_WORKERS_THREAD_H

#include "KvWorkerThreads.h"

#include "KvThreadAnnotations.h"

#include "EdCancel.h"
#include "OdError.h"

#include <QDebug>
#include <QReadWriteLock>
#include <QSharedPointer>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <exception>

template <class Task, class Thread, class Locals> class TKvWorkers;

// One worker thread of a TKvWorkers pool. Base is CKvWorkerThread or a thread base built on
// it (CKvRenderThreadBase); its message hooks bracket every task the worker runs.
template <class Task, class Base, class Locals> class TKvWorkerThread : public Base
{
public:
    typedef TKvWorkers<Task, TKvWorkerThread, Locals> Owner;

    explicit TKvWorkerThread(Owner* owner) : Base(), m_owner(owner) {}
    ~TKvWorkerThread() override { this->waitFinished(); }

    void setCurrentTask(QSharedPointer<Task> task)
    {
        CKvWriteLocker lock(&m_threadLock);
        m_currentTask = std::move(task);
    }

    QSharedPointer<Task> currentTask() const
    {
        CKvReadLocker lock(&m_threadLock);
        return m_currentTask;
    }

    void abortCurrentTask() override
    {
        CKvWriteLocker lock(&m_threadLock);
        if (m_currentTask)
            m_currentTask->enterAbortedState(m_currentTask);
    }

    // While the pool aborts, the worker aborts every task it takes instead of running it.
    bool isAborting() const { return m_abort.load(); }
    void beginAbort() override { m_abort = true; }
    void endAbort() override { m_abort = false; }

    void notifyStarted()
    {
        CKvWriteLocker lock(&m_owner->m_startLock);
        m_started = true;
        ++m_owner->m_startedThreads;
        m_startedCondition.wakeAll();
    }

    // One task less outstanding; the last one wakes the pool's idle waiters.
    void messageDone()
    {
        if (m_owner->m_outstanding.fetch_sub(1) == 1)
            m_owner->wakeIdleWaiters();
        setCurrentTask(QSharedPointer<Task>());
    }

    // Called with the owner's start lock held for writing: waits until the worker has entered
    // its loop since its last start.
    void awaitStarted()
    {
        m_owner->waitCondition(m_startedCondition, m_owner->m_startLock, [this] { return m_started; });
    }

protected:
    void runPrologue() override { Base::runPrologue(); }

    // The worker loop: takes tasks from the owner's queue in order and runs them, until it
    // wakes on a closed queue.
    void runBody() override
    {
        setCurrentTask(QSharedPointer<Task>());
        if (m_owner->m_outstanding.load() == 0)
            m_owner->wakeIdleWaiters();
        notifyStarted();
        // The worker's place in the queue's hand-over, for as long as it serves the queue.
        const PlaceGuard place(*m_owner);
        std::uint32_t seen = 0;
        for (;;)
        {
            this->telemetry().enterAwaitState();
            // A worker that has to sleep does so through the pool's wait function, called
            // without the virtual dispatch: the pool's destructor waits for this loop while
            // its own dynamic type already changes.
            QSharedPointer<Task> task = m_owner->awaitItem(
                place.m_place,
                [this](QSemaphore& sleepers) { m_owner->Owner::acquireSemaphore(sleepers, 1); }, seen);
            if (!task)
            {
                // The closed test and the serving mark change together under the queue lock,
                // so that a resume sees either a worker that stays or one that leaves.
                CKvSpinGate::CLocker gate(m_owner->m_queueGate);
                CKvWriteLocker lock(&m_owner->m_queueLock);
                if (m_owner->isClosed())
                {
                    m_serving = false;
                    break;
                }
                if (!m_owner->m_list.isEmpty())
                    task = m_owner->m_list.takeFirst();
                if (!task)
                    continue; // its task was dropped by clear
            }
            // The worker's reference to its task is the current task from here on. Only the
            // worker changes the current task, so it may read it without the thread lock.
            setCurrentTask(std::move(task));
            if (m_abort.load())
                m_currentTask->enterAbortedState(m_currentTask);
            else
                runTask(m_currentTask);
            messageDone();
        }
        setCurrentTask(QSharedPointer<Task>());
    }

private:
    friend Owner;

    class PlaceGuard
    {
    public:
        explicit PlaceGuard(Owner& owner) : m_owner(owner), m_place(owner.claimPlace()) {}
        ~PlaceGuard() { m_owner.releasePlace(m_place); }
        PlaceGuard(const PlaceGuard&) = delete;
        PlaceGuard& operator=(const PlaceGuard&) = delete;

        Owner& m_owner;
        const int m_place;
    };

    void runTask(QSharedPointer<Task>& task)
    {
        try
        {
            this->runMessagePrologue();
            this->telemetry().enterBusyState();
            task->enterBusyState(task);
            // An abort of the task that came before it started leaves it unrun.
            if (!task->isAborted())
                task->runBody(m_owner);
            this->runMessageEpilogue();
        }
        catch (const OdError& e)
        {
            qDebug() << "_WorkerBaseTy::runBody: exception caught: OdError '"
                     << QString::fromWCharArray(e.description().c_str()) << "'.";
            failed(task);
        }
        catch (const OdEdCancel&)
        {
            qDebug() << "_WorkerBaseTy::runBody: exception caught: OdError '" << QString("OdEdCancel")
                     << "'.";
            failed(task);
        }
        catch (const std::exception& e)
        {
            // Not the SDK's: the task fails, the worker goes on with the next one.
            qDebug() << "_WorkerBaseTy::runBody: exception caught:" << e.what();
            failed(task);
        }
        catch (...)
        {
            qDebug() << "_WorkerBaseTy::runBody: unknown exception caught";
            failed(task);
        }
        if (!task->isAborted())
            task->enterFinishedState(task);
    }

    void failed(QSharedPointer<Task>& task)
    {
        task->telemetry().markFailed();
        this->runMessageErrorEpilogue();
    }

    mutable QReadWriteLock m_threadLock;
    QSharedPointer<Task> m_currentTask;
    Owner* m_owner;
    std::atomic<bool> m_abort{false};
    QWaitCondition m_startedCondition;
    bool m_started = false; // guarded by the owner's start lock
    // True from the pool's start of the thread until the worker leaves its loop.
    std::atomic<bool> m_serving{false};
};

#endif
