/*
 * Ties a held CKvMutex to a scope through a pointer that is null once ownership has been moved
 * away or released, so unlocking twice does nothing.
 */
#include "KvMutex.h"

#include <utility>

CKvMutex::Locker::Locker(CKvMutex& mutex) : m_mutex(&mutex)
{
    m_mutex->lock();
}

CKvMutex::Locker::Locker(Locker&& other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}

CKvMutex::Locker& CKvMutex::Locker::operator=(Locker&& other) noexcept
{
    if (this != &other)
    {
        // Releases the mutex held so far before taking over the other's.
        unlock();
        m_mutex = std::exchange(other.m_mutex, nullptr);
    }
    return *this;
}

CKvMutex::Locker::~Locker()
{
    unlock();
}

void CKvMutex::Locker::unlock()
{
    if (m_mutex)
        std::exchange(m_mutex, nullptr)->unlock();
}
