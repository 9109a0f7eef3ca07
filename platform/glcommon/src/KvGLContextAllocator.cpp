/*
 * Logs the calling thread's id and the context kind on each release, in one process-wide list
 * behind a mutex, which the test-support functions copy out or empty.
 */
#include "KvGLContextAllocator.h"

#include "KvGLCommonTestSupport.h"

#include "ThreadsCounter.h"

#include <mutex>

namespace
{
struct ReleaseLog
{
    std::mutex mutex;
    std::vector<KvGLCommonTest::Release> releases;
};

ReleaseLog& releaseLog()
{
    // Never destroyed: threads may end while the process ends.
    static ReleaseLog* s = new ReleaseLog;
    return *s;
}
} // namespace

CKvGLContextAllocator& CKvGLContextAllocator::globalAllocator()
{
    static CKvGLContextAllocator* s = new CKvGLContextAllocator;
    return *s;
}

void CKvGLContextAllocator::releaseContext(unsigned char kind)
{
    ReleaseLog& log = releaseLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    // Once 100000 entries are held, further releases go unrecorded until clearReleases() empties
    // the log, which bounds its memory.
    if (log.releases.size() < 100000)
        log.releases.push_back({odGetCurrentThreadId(), kind});
}

namespace KvGLCommonTest
{
std::vector<Release> releases()
{
    ReleaseLog& log = releaseLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    // The copy is made under the lock, so the caller can walk it while other threads append.
    return log.releases;
}

void clearReleases()
{
    ReleaseLog& log = releaseLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.releases.clear();
}
} // namespace KvGLCommonTest
