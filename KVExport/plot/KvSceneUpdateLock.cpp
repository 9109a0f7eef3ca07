#include "KvSceneUpdateLock.h"

#include "KvViewDrawContextImpl.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// The library's own holds of the host's lock: the owning thread and how deep it holds it.
struct Holds
{
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
};

Holds& holds()
{
    static Holds h;
    return h;
}
} // namespace

CKvSceneUpdateLock::CKvSceneUpdateLock()
{
    Holds& h = holds();
    std::unique_lock<std::mutex> lock(h.mutex);
    const std::thread::id self = std::this_thread::get_id();
    if (h.depth > 0 && h.owner == self)
    {
        ++h.depth;
        m_nested = true;
        return;
    }
    h.released.wait(lock, [&h] { return h.depth == 0; });
    // Held, but by no thread of the library: the host holds it around its call into us.
    if (CKvViewDrawContextImpl::IsSceneUpdatingLocked())
        return;
    CKvViewDrawContextImpl::LockSceneUpdate(true);
    h.owner = self;
    h.depth = 1;
    m_taken = true;
}

CKvSceneUpdateLock::~CKvSceneUpdateLock()
{
    if (!m_taken && !m_nested)
        return;
    Holds& h = holds();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (--h.depth > 0)
        return;
    CKvViewDrawContextImpl::LockSceneUpdate(false);
    h.owner = std::thread::id();
    h.released.notify_all();
}
