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
} // namespace KvThreadUtils
