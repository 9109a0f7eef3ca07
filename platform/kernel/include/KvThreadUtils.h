#pragma once

#include <functional>

#include "KvProgressorUtils.h"
#include "KvString.h"
#include "KvWorkerTask.h"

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
    // The progressor of the task running on the calling thread (the innermost inline task);
    // outside a task one that shows nothing and is never cancelled. Never null.
    static KvProgressorUtils::Progressor* GetStaticProgressor();
};
} // namespace KvThreadUtils
