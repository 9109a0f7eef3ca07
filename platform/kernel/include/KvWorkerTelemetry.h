#pragma once

#include <atomic>

// The state record of a worker thread or of a worker task: awaiting work, busy, finished or
// aborted. Written by one thread and read by any other; every access is atomic.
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

    State state() const { return static_cast<State>(m_state.load()); }

    // Await also takes back the failure mark of an earlier run.
    void enterAwaitState()
    {
        m_failed = false;
        m_state = Await;
    }
    void enterBusyState() { m_state = Busy; }
    void enterFinishedState() { m_state = Finished; }
    void enterAbortedState() { m_state = Aborted; }

    bool isAwaiting() const { return state() == Await; }
    bool isBusy() const { return state() == Busy; }
    bool hasFinished() const { return state() == Finished; }
    // True from enterAbortedState until the next change of state.
    bool isAborted() const { return state() == Aborted; }

    // Set by the worker loop when an exception escaped the task's work.
    void markFailed() { m_failed = true; }
    bool hasFailed() const { return m_failed; }

private:
    std::atomic<int> m_state{Await};
    std::atomic<bool> m_failed{false};
};
