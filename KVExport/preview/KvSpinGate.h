#ifndef KV_SPIN_GATE_H
#define KV_SPIN_GATE_H

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace KvSpin
{
// Tells the processor that the thread spins (x86 pause, ARM yield).
inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
} // namespace KvSpin

// An atomic flag that short steps in front of a Qt lock take first, so that threads crowding
// the lock spin on the flag instead of sleeping inside Qt's lock and waking each other with
// system calls. The flag is only a hint: a thread that cannot get it within a bounded spin
// goes on without it, and the Qt lock behind it still does the excluding.
class CKvSpinGate
{
public:
    // Answers whether the gate was taken (then leave() must follow).
    bool enter()
    {
        for (int i = 0; i < kSpins; ++i)
        {
            if (!m_taken.load(std::memory_order_relaxed) &&
                !m_taken.exchange(true, std::memory_order_acquire))
                return true;
            KvSpin::pause();
        }
        return false;
    }
    void leave() { m_taken.store(false, std::memory_order_release); }

    // Holds the gate for a scope, when it can be had.
    class CLocker
    {
    public:
        explicit CLocker(CKvSpinGate& gate) : m_gate(gate), m_entered(gate.enter()) {}
        ~CLocker()
        {
            if (m_entered)
                m_gate.leave();
        }
        CLocker(const CLocker&) = delete;
        CLocker& operator=(const CLocker&) = delete;

    private:
        CKvSpinGate& m_gate;
        bool m_entered;
    };

private:
    // About 6 µs (a pause takes some 15 ns on the machines measured): a crowd of four or
    // five threads each holding the gate for one short step; a holder that loses its
    // processor meanwhile is waited for in the Qt lock instead.
    static constexpr int kSpins = 400;

    alignas(64) std::atomic<bool> m_taken{false};
};

#endif
