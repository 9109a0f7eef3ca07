#pragma once

#include <mutex>

// A recursive mutex: the thread that holds it may lock it again, and must unlock it as
// many times.
class CKvMutex
{
public:
    // Holds the mutex from construction until unlock() or its end. Movable; the moved-from
    // locker holds nothing.
    class Locker
    {
    public:
        explicit Locker(CKvMutex& mutex);
        Locker(Locker&& other) noexcept;
        Locker& operator=(Locker&& other) noexcept;
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;
        ~Locker();

        void unlock();
        bool isLocked() const { return m_mutex != nullptr; }

    private:
        CKvMutex* m_mutex;
    };

    CKvMutex() = default;
    CKvMutex(const CKvMutex&) = delete;
    CKvMutex& operator=(const CKvMutex&) = delete;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool tryLock() { return m_mutex.try_lock(); }
    Locker lockScoped() { return Locker(*this); }

private:
    std::recursive_mutex m_mutex;
};
