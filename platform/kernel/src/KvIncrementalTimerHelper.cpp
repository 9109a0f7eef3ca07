#include "KvIncrementalTimerHelper.h"

// The host sums these timers into its performance counters; the stand-in keeps none.

CKvIncrementalTimerHelper::CKvIncrementalTimerHelper(const char* name) : m_name(name) {}

CKvIncrementalTimerHelper::CKvIncrementalTimerHelper(const char* name, bool, bool, bool) : m_name(name) {}

CKvIncrementalTimerHelper::~CKvIncrementalTimerHelper()
{
    static_cast<void>(m_name);
}
