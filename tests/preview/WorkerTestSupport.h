// Latched tasks and bounded waits for the tests of the worker pools.
#pragma once

#include "KvRenderThreadBase.h"
#include "KvWorkers.h"

#include "KvWorkerTask.h"

#include "EdCancel.h"
#include "ThreadsCounter.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace KvPoolTest
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long enough for any step of a sound pool; a pool that takes longer hangs.
constexpr milliseconds kBound{10000};

// Polls cond every millisecond until it holds or the bound passes; answers whether it held.
inline bool waitUntil(const std::function<bool()>& cond, milliseconds bound = kBound)
{
    const auto end = Clock::now() + bound;
    while (!cond())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

// Runs fn on a thread of its own. A call that blocks past the bound is a hang: the test
// program reports it and ends at once (its threads could never be joined).
class Call
{
public:
    explicit Call(std::function<void()> fn) : m_thread([this, fn] { fn(), m_done = true; }) {}
    ~Call()
    {
        if (!finished())
            hang();
        m_thread.join();
    }
    bool done() const { return m_done; }
    bool finished(milliseconds bound = kBound)
    {
        return waitUntil([this] { return m_done.load(); }, bound);
    }

    static void hang()
    {
        std::fprintf(stderr, "A pool call did not return: it hangs.\n");
        std::fflush(stderr);
        std::_Exit(3);
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Runs fn on the caller's thread behind a watchdog that ends the program when fn hangs.
inline void bounded(const std::function<void()>& fn, milliseconds bound = kBound)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog(
        [&]
        {
            std::unique_lock<std::mutex> lock(m);
            if (!cv.wait_for(lock, bound, [&] { return done; }))
                Call::hang();
        });
    fn();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
}

// A gate that latched tasks wait at until the test opens it.
class Gate
{
public:
    void open() { m_open = true; }
    bool isOpen() const { return m_open; }

private:
    std::atomic<bool> m_open{false};
};

// A task that counts its runs and, when given a gate, waits at it (polling its aborted state
// unless it is stubborn) before it ends, or throws what it was told to.
class TestTask : public CKvWorkerTask
{
public:
    enum Throw
    {
        None,
        SdkError,
        Cancel,
        BadAlloc,
        Other
    };

    explicit TestTask(Gate* gate = nullptr, bool stubborn = false, Throw what = None)
        : m_gate(gate), m_stubborn(stubborn), m_throw(what)
    {
    }

    void runBody(const IKvWorkerThreads* workers) override
    {
        m_pool = workers;
        m_thread = odGetCurrentThreadId();
        m_registered = odThreadsCounter().count();
        ++runs;
        if (m_gate)
        {
            const auto end = Clock::now() + kBound;
            while (!m_gate->isOpen() && (m_stubborn || !isAborted()) && Clock::now() < end)
                std::this_thread::sleep_for(milliseconds(1));
            sawAbort = isAborted();
        }
        if (m_hook)
            m_hook(*this);
        switch (m_throw)
        {
        case SdkError:
            throw OdError(eInvalidInput);
        case Cancel:
            throw OdEdCancel();
        case BadAlloc:
            throw std::bad_alloc();
        case Other:
            throw 42;
        case None:
            break;
        }
    }

    // The pool's busy change of the task; with abortBeforeStart the task is aborted just
    // before it, as when an abort lands between a worker taking the task and starting it.
    template <class T> void enterBusyState(QSharedPointer<T>& self)
    {
        if (abortBeforeStart)
            CKvWorkerTask::enterAbortedState(self);
        CKvWorkerTask::enterBusyState(self);
    }

    std::function<void(TestTask&)> m_hook;
    bool abortBeforeStart = false;
    std::atomic<int> runs{0};
    std::atomic<bool> sawAbort{false};
    std::atomic<unsigned> m_thread{0};
    std::atomic<unsigned> m_registered{0};
    std::atomic<const IKvWorkerThreads*> m_pool{nullptr};

private:
    Gate* m_gate;
    bool m_stubborn;
    Throw m_throw;
};

typedef QSharedPointer<TestTask> TaskPtr;
typedef TKvWorkerThread<TestTask, CKvWorkerThread, CKvEmptyLocals> PlainThread;
typedef TKvWorkers<TestTask, PlainThread, CKvEmptyLocals> PlainPool;
typedef TKvWorkerThread<TestTask, CKvRenderThreadBase, CKvEmptyLocals> RenderThread;
typedef TKvWorkers<TestTask, RenderThread, CKvEmptyLocals> RenderPool;

inline TaskPtr task(Gate* gate = nullptr, bool stubborn = false, TestTask::Throw what = TestTask::None)
{
    return TaskPtr::create(gate, stubborn, what);
}

// Filled slots: the workers that exist.
template <class Pool> int filledSlots(const Pool& pool)
{
    int n = 0;
    for (int i = 0; i < pool.slotCount(); ++i)
        if (pool.worker(i))
            ++n;
    return n;
}

// Whether n workers of the pool serve: n latched tasks run side by side, then all finish.
template <class Pool> bool servesWithWorkers(Pool& pool, int n)
{
    Gate gate;
    std::vector<TaskPtr> latched;
    for (int i = 0; i < n; ++i)
    {
        latched.push_back(TaskPtr::create(&gate));
        if (!pool.enqueue(latched.back()))
            return false;
    }
    auto all = [&](bool (TestTask::*state)() const)
    {
        for (const TaskPtr& t : latched)
            if (!((*t).*state)())
                return false;
        return true;
    };
    const bool sideBySide = waitUntil([&] { return all(&TestTask::isBusy); });
    gate.open();
    return waitUntil([&] { return all(&TestTask::hasFinished); }) && sideBySide;
}

// Whether every task has reached the given state.
template <class... T> bool allFinished(const T&... tasks)
{
    return (tasks->hasFinished() && ...);
}
} // namespace KvPoolTest
