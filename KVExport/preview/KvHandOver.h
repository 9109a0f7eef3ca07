#ifndef KV_HAND_OVER_H
#define KV_HAND_OVER_H

#include "KvSpinGate.h"

#include <atomic>
#include <cstdint>

// Places where idle workers wait for their next item, so that a producer can hand an item to
// one of them directly: the item then goes through the worker's own place (one cache line)
// instead of through the queue's lock and list, which a producer and its workers would
// otherwise take turns at for every item.
//
// A worker claims a place for as long as it serves a queue and parks there while it spins
// idle. A producer hands an item only to a parked worker: it takes the worker's bit out of
// the parked set (exactly one of the producer and the worker's own unpark gets it), then
// stores the item and marks it handed. A worker that finds itself taken collects the item.
template <class Ptr> class TKvHandOver
{
public:
    static constexpr int kPlaces = 32;

    TKvHandOver() = default;
    TKvHandOver(const TKvHandOver&) = delete;
    TKvHandOver& operator=(const TKvHandOver&) = delete;

    // A free place for the calling worker, or -1 when every place is taken (the worker then
    // waits on the queue alone).
    int claimPlace()
    {
        std::uint32_t claimed = m_claimed.load(std::memory_order_relaxed);
        for (;;)
        {
            if (claimed == ~std::uint32_t(0))
                return -1;
            const int place = lowestClear(claimed);
            if (m_claimed.compare_exchange_weak(claimed, claimed | bit(place), std::memory_order_acq_rel,
                                                std::memory_order_relaxed))
                return place;
        }
    }

    // Gives a place back; its worker is not parked and holds nothing there.
    void releasePlace(int place)
    {
        if (place >= 0)
            m_claimed.fetch_and(~bit(place), std::memory_order_acq_rel);
    }

    // From now on a producer may hand the worker at the place an item.
    void park(int place) { m_parked.fetch_or(bit(place), std::memory_order_acq_rel); }

    // Takes the item handed over to the place, when there is one.
    bool collect(int place, Ptr& item)
    {
        Place& p = m_places[place];
        if (!p.handed.load(std::memory_order_acquire))
            return false;
        item.swap(p.item);
        p.item = Ptr();
        p.handed.store(false, std::memory_order_relaxed);
        return true;
    }

    // Ends the parking: false when nobody took the worker meanwhile; true when a producer
    // did, with the item it hands over (waited for: the producer is about to store it).
    bool unpark(int place, Ptr& item)
    {
        if (m_parked.fetch_and(~bit(place), std::memory_order_acq_rel) & bit(place))
            return false;
        while (!collect(place, item))
            KvSpin::pause();
        return true;
    }

    // Hands the item to a parked worker and answers true, or answers false (the item left as
    // it is) when no worker is parked.
    bool handOver(Ptr& item)
    {
        std::uint32_t parked = m_parked.load(std::memory_order_relaxed);
        while (parked != 0)
        {
            const int place = lowestSet(parked);
            if (m_parked.compare_exchange_weak(parked, parked & ~bit(place), std::memory_order_acq_rel,
                                               std::memory_order_relaxed))
            {
                Place& p = m_places[place];
                p.item.swap(item);
                p.handed.store(true, std::memory_order_release);
                return true;
            }
        }
        return false;
    }

    bool anyParked() const { return m_parked.load(std::memory_order_relaxed) != 0; }

    // Counts the producers' items: a parked worker that sees the count move knows that a
    // producer is at work and will hand it an item.
    void noteQueued() { m_queued.fetch_add(1, std::memory_order_relaxed); }
    std::uint32_t queuedCount() const { return m_queued.load(std::memory_order_relaxed); }

private:
    struct alignas(64) Place
    {
        std::atomic<bool> handed{false};
        Ptr item;
    };

    static std::uint32_t bit(int place) { return std::uint32_t(1) << place; }
    static int lowestSet(std::uint32_t bits) { return __builtin_ctz(bits); }
    static int lowestClear(std::uint32_t bits) { return __builtin_ctz(~bits); }

    // Bits of the places whose workers may be handed an item; read by every producer's
    // enqueue, changed when a worker parks, unparks or is taken.
    alignas(64) std::atomic<std::uint32_t> m_parked{0};
    // On the same cache line: a producer changes both.
    std::atomic<std::uint32_t> m_queued{0};
    // Bits of the places that belong to a worker.
    alignas(64) std::atomic<std::uint32_t> m_claimed{0};
    Place m_places[kPlaces];
};

#endif
