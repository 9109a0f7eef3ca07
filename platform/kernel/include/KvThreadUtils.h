#pragma once

#include <functional>

#include "KvProgressorUtils.h"
#include "KvString.h"

// One job of the host's task runner, with its title and the progressor that shows it.
class CKvWorkerTask
{
public:
    explicit CKvWorkerTask(const CKvString& title, KvProgressorUtils::Progressor* progressor = nullptr);
    virtual ~CKvWorkerTask();
    CKvWorkerTask(const CKvWorkerTask&) = delete;
    CKvWorkerTask& operator=(const CKvWorkerTask&) = delete;

    KvProgressorUtils::Progressor* progressor();
    const CKvString& title() const;
    // Whether the task's progressor reports that the user cancelled.
    bool isCancelled() const;

private:
    CKvString m_title;
    KvProgressorUtils::Progressor* m_progressor;
};

namespace KvThreadUtils
{
// Runs fn once, on the caller's thread, with a task titled title whose progressor is never
// null, and returns when fn has returned.
void RunInlineTask(const CKvString& title, const std::function<void(CKvWorkerTask&)>& fn);

struct Task
{
    // Runs fn on the application's main thread and returns when it has run: directly when
    // called there (or without an application), else queued to the main thread's event
    // loop. The two flags (wait for the result, keep the caller's progressor) are kept for
    // the host's platforms; the call always waits here.
    static void StaticExecuteInMainThread(const std::function<void()>& fn, bool wait, bool keepProgressor);
};
} // namespace KvThreadUtils
