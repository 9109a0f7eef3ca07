#pragma once

#include <atomic>

// The state record of a worker thread or of a worker task: awaiting work, busy, finished or
// aborted. Written by one thread and read by any other; every access is atomic. A change is
// a release store and a read an acquire load: what a thread did before it moved the record
// is seen by a thread that reads the new state, and on x86 a change costs a plain store
// instead of the locked exchange of a sequentially consistent one (a pool moves two records
// several times per task).
class CKvWorkerTelemetry
{
public:
    enum State
    {
        Await = 0,
        Busy = 1,
        Finished = 2,
        Aborted = 3
    };

    CKvWorkerTelemetry() = default;
    CKvWorkerTelemetry(const CKvWorkerTelemetry&) = delete;
    CKvWorkerTelemetry& operator=(const CKvWorkerTelemetry&) = delete;

    State state() const { return static_cast<State>(m_state.load(std::memory_order_acquire)); }

    // Await also takes back the failure mark of an earlier run.
    void enterAwaitState()
    {
        m_failed.store(false, std::memory_order_release);
        m_state.store(Await, std::memory_order_release);
    }
    // Busy, unless the record is aborted: an abort that lands between a worker taking its
    // task and starting it stays, so the task does not run and never reads as finished.
    void enterBusyState()
    {
        int current = m_state.load(std::memory_order_relaxed);
        while (current != Aborted &&
               !m_state.compare_exchange_weak(current, Busy, std::memory_order_release, std::memory_order_relaxed))
        {
        }
    }
    void enterFinishedState() { m_state.store(Finished, std::memory_order_release); }
    void enterAbortedState() { m_state.store(Aborted, std::memory_order_release); }

    bool isAwaiting() const { return state() == Await; }
    bool isBusy() const { return state() == Busy; }
    bool hasFinished() const { return state() == Finished; }
    // True from enterAbortedState until the record awaits work again.
    bool isAborted() const { return state() == Aborted; }

    // Set by the worker loop when an exception escaped the task's work.
    void markFailed() { m_failed.store(true, std::memory_order_release); }
    bool hasFailed() const { return m_failed.load(std::memory_order_acquire); }

private:
    std::atomic<int> m_state{Await};
    std::atomic<bool> m_failed{false};
};
