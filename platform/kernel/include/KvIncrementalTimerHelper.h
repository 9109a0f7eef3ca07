#pragma once

// Times the scope it lives in under a name, for the host's performance counters.
class CKvIncrementalTimerHelper
{
public:
    explicit CKvIncrementalTimerHelper(const char* name);
    ~CKvIncrementalTimerHelper();
    CKvIncrementalTimerHelper(const CKvIncrementalTimerHelper&) = delete;
    CKvIncrementalTimerHelper& operator=(const CKvIncrementalTimerHelper&) = delete;

private:
    const char* m_name;
};
