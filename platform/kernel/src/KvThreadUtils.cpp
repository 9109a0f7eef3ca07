/*
 * Runs a task's function directly on the calling thread and records its title, progress and texts
 * for tests to read. While the function runs, its progressor is also the current one of that
 * thread, so code deep inside the task reaches it through GetStaticProgressor. Independently of
 * tasks, a function can be sent to the application's main thread and waited for.
 */
#include "KvThreadUtils.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "KvStandInHost.h"

namespace
{
using Lock = std::lock_guard<std::mutex>;

// The stand-in runner's progressor: shows nothing, writes what it is told into the task's
// record and reports cancel as the test asked.
class RecordingProgressor : public KvProgressorUtils::Progressor
{
public:
    // The record is shared with the host state's task list, so it can still be read after this
    // progressor is gone.
    explicit RecordingProgressor(std::shared_ptr<KvKernelTest::InlineTaskRecord> record)
        : m_record(std::move(record))
    {
    }

    void setRange(int min, int max) override
    {
        Lock lock(KvStandIn::hostState().mutex);
        m_record->rangeMin = min;
        m_record->rangeMax = max;
    }
    void setValue(int value) override
    {
        Lock lock(KvStandIn::hostState().mutex);
        m_record->values.push_back(value);
    }
    void setText(const CKvString& text) override
    {
        Lock lock(KvStandIn::hostState().mutex);
        m_record->texts.push_back(text);
    }
    bool isCancelled() const override
    {
        const KvStandIn::HostState& host = KvStandIn::hostState();
        Lock lock(KvStandIn::hostState().mutex);
        // Either the flag cancels at once, or the number of reported values does: with a limit of
        // 3 the third setValue makes this true, and 0 cancels from the start. A negative limit
        // turns the count off.
        return host.inlineTaskCancelled ||
               (host.inlineTaskCancelAfter >= 0 &&
                m_record->values.size() >= static_cast<size_t>(host.inlineTaskCancelAfter));
    }

private:
    std::shared_ptr<KvKernelTest::InlineTaskRecord> m_record;
};

// The progressor of no task.
class SilentProgressor : public KvProgressorUtils::Progressor
{
public:
    void setRange(int, int) override {}
    void setValue(int) override {}
    void setText(const CKvString&) override {}
    bool isCancelled() const override { return false; }
};

// The inline task running on this thread, innermost first; null when none runs.
thread_local KvProgressorUtils::Progressor* t_taskProgressor = nullptr;
} // namespace

void KvThreadUtils::RunInlineTask(const CKvString& title, const std::function<void(CKvWorkerTask&)>& fn)
{
    auto record = std::make_shared<KvKernelTest::InlineTaskRecord>();
    record->title = title;
    {
        // Listed before the function runs, so a task that throws still leaves its record.
        Lock lock(KvStandIn::hostState().mutex);
        KvStandIn::hostState().inlineTasks.push_back(record);
    }
    RecordingProgressor progressor(record);
    CKvWorkerTask task(title, &progressor);
    // Tasks can nest: the inner progressor takes over, and the outer one comes back afterwards.
    KvProgressorUtils::Progressor* outer = t_taskProgressor;
    t_taskProgressor = &progressor;
    try
    {
        // Calling an empty std::function would throw; such a task is recorded and does nothing.
        if (fn)
            fn(task);
    }
    catch (...)
    {
        // The progressor is a local of this call, so the thread's pointer must be put back before
        // the exception leaves, or it would dangle.
        t_taskProgressor = outer;
        throw;
    }
    t_taskProgressor = outer;
}

// Never returns null, so callers can report progress without a check.
KvProgressorUtils::Progressor* KvThreadUtils::Task::GetStaticProgressor()
{
    static SilentProgressor silent;
    return t_taskProgressor ? t_taskProgressor : &silent;
}

void KvThreadUtils::Task::StaticExecuteInMainThread(const std::function<void()>& fn, bool, bool)
{
    QCoreApplication* app = QCoreApplication::instance();
    // On the main thread a blocking queued call would wait for itself forever, so the function is
    // called directly. Without an application there is no loop to send it to.
    if (!app || QThread::currentThread() == app->thread())
    {
        fn();
        return;
    }
    // Returns after the main thread's event loop has run the function, so the caller must not hold
    // a lock that the function needs.
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}
