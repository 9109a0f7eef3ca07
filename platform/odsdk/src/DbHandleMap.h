// The handle map of a database: handle to record, an open-addressed table of one word
// pair per slot (handles are never 0, which marks a free slot).
#ifndef DB_HANDLE_MAP_H
#define DB_HANDLE_MAP_H

#include "OdaCommon.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct OdDbStub;

class OdDbHandleMap {
public:
  OdDbHandleMap() { m_slots.resize(kMinSlots); }

  // The record of that handle, null when there is none.
  OdDbStub* find(OdUInt64 handle) const {
    if (handle == 0)
      return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = slotOf(handle); ; i = (i + 1) & mask) {
      const Slot& slot = m_slots[i];
      if (slot.handle == handle)
        return slot.pStub;
      if (slot.handle == 0)
        return nullptr;
    }
  }
  bool contains(OdUInt64 handle) const { return find(handle) != nullptr; }

  // Enters a handle that is not in the map yet (not 0).
  void insert(OdUInt64 handle, OdDbStub* pStub) {
    if ((m_size + 1) * 4 > m_slots.size() * 3)
      rehash(m_slots.size() * 2);
    place(handle, pStub);
    ++m_size;
    if (handle > m_largest)
      m_largest = handle;
  }

  // Room for that many handles without growing.
  void reserve(std::size_t count) {
    std::size_t slots = m_slots.size();
    while (count * 4 > slots * 3)
      slots *= 2;
    if (slots != m_slots.size())
      rehash(slots);
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // The largest handle entered (0 for none).
  OdUInt64 largest() const { return m_largest; }

  void clear() {
    std::vector<Slot>(kMinSlots).swap(m_slots);
    m_size = 0;
    m_largest = 0;
  }

private:
  struct Slot {
    OdUInt64 handle = 0;
    OdDbStub* pStub = nullptr;
  };
  static const std::size_t kMinSlots = 64;

  std::size_t slotOf(OdUInt64 handle) const {
    // A file's handles come in runs of consecutive numbers: the low byte is kept, so that
    // a run fills neighbouring slots, and the rest is spread by Fibonacci hashing, so that
    // handles of a common stride do not crowd into one part of the table.
    const OdUInt64 spread = ((handle >> 8) * 0x9E3779B97F4A7C15ull) >> 8;
    return static_cast<std::size_t>((handle & 0xFF) ^ (spread << 8)) & (m_slots.size() - 1);
  }
  void place(OdUInt64 handle, OdDbStub* pStub) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = slotOf(handle);
    while (m_slots[i].handle != 0)
      i = (i + 1) & mask;
    m_slots[i].handle = handle;
    m_slots[i].pStub = pStub;
  }
  void rehash(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    for (const Slot& slot : old)
      if (slot.handle != 0)
        place(slot.handle, slot.pStub);
  }

  std::vector<Slot> m_slots;
  std::size_t m_size = 0;
  OdUInt64 m_largest = 0;
};

#endif
