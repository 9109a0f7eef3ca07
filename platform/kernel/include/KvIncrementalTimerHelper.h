#pragma once

// Times the scope it lives in under a name, for the host's performance counters.
class CKvIncrementalTimerHelper
{
public:
    explicit CKvIncrementalTimerHelper(const char* name);
    // With the host's timer switches: count, accumulate, report at once.
    CKvIncrementalTimerHelper(const char* name, bool count, bool accumulate, bool report);
    ~CKvIncrementalTimerHelper();
    CKvIncrementalTimerHelper(const CKvIncrementalTimerHelper&) = delete;
    CKvIncrementalTimerHelper& operator=(const CKvIncrementalTimerHelper&) = delete;

private:
    const char* m_name;
};
