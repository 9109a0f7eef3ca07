#pragma once

// Qt's locks, semaphores and thread joins synchronise inside libQt5Core, out of sight of
// ThreadSanitizer. The host's thread code marks those points for it: in a ThreadSanitizer
// build the lockers below and the marks tell it what Qt orders; elsewhere they cost nothing.

#include <QReadWriteLock>

#if defined(__SANITIZE_THREAD__)
#define KV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KV_THREAD_SANITIZER 1
#endif
#endif

#ifdef KV_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace KvThreadAnnotations
{
// After a Qt operation that synchronises with earlier releases of sync (a lock taken, a
// permit taken, a thread joined).
inline void acquired(const void* sync)
{
#ifdef KV_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(sync));
#else
    (void)sync;
#endif
}

// Before a Qt operation that later acquisitions of sync synchronise with (a lock given back,
// a permit released, a thread's end).
inline void releasing(const void* sync)
{
#ifdef KV_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(sync));
#else
    (void)sync;
#endif
}
} // namespace KvThreadAnnotations

// QWriteLocker and QReadLocker with the marks above.
class CKvWriteLocker
{
public:
    explicit CKvWriteLocker(QReadWriteLock* lock) : m_lock(lock)
    {
        m_lock->lockForWrite();
        KvThreadAnnotations::acquired(m_lock);
    }
    ~CKvWriteLocker()
    {
        KvThreadAnnotations::releasing(m_lock);
        m_lock->unlock();
    }
    CKvWriteLocker(const CKvWriteLocker&) = delete;
    CKvWriteLocker& operator=(const CKvWriteLocker&) = delete;

private:
    QReadWriteLock* m_lock;
};

class CKvReadLocker
{
public:
    explicit CKvReadLocker(QReadWriteLock* lock) : m_lock(lock)
    {
        m_lock->lockForRead();
        KvThreadAnnotations::acquired(m_lock);
    }
    ~CKvReadLocker()
    {
        KvThreadAnnotations::releasing(m_lock);
        m_lock->unlock();
    }
    CKvReadLocker(const CKvReadLocker&) = delete;
    CKvReadLocker& operator=(const CKvReadLocker&) = delete;

private:
    QReadWriteLock* m_lock;
};
