// The handle map of a database: handle to record, an open-addressed table of one record
// number per slot (0 marks a free slot). A record keeps its handle for as long as it is in
// the map, so the slot needs no copy of it.
#ifndef DB_HANDLE_MAP_H
#define DB_HANDLE_MAP_H

#include "DbInternals.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class OdDbHandleMap {
public:
  OdDbHandleMap() { m_slots.resize(kMinSlots); }

  // The record of that handle, null when there is none.
  OdDbStub* find(OdUInt64 handle) const {
    if (handle == 0)
      return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = slotOf(handle);; i = (i + 1) & mask) {
      const OdUInt32 index = m_slots[i];
      if (!index)
        return nullptr;
      OdDbStub* pStub = odDbStubAt(index);
      if (pStub->m_handle == handle)
        return pStub;
    }
  }
  bool contains(OdUInt64 handle) const { return find(handle) != nullptr; }

  // Enters a record whose handle (not 0) is not in the map yet.
  void insert(OdDbStub* pStub) {
    if ((m_size + 1) * 4 > m_slots.size() * 3)
      rehash(m_slots.size() * 2);
    place(pStub);
    ++m_size;
    if (pStub->m_handle > m_largest)
      m_largest = pStub->m_handle;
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
    std::vector<OdUInt32>(kMinSlots).swap(m_slots);
    m_size = 0;
    m_largest = 0;
  }

private:
  static const std::size_t kMinSlots = 64;

  std::size_t slotOf(OdUInt64 handle) const {
    // A file's handles come in runs of consecutive numbers: the low byte is kept, so that
    // a run fills neighbouring slots, and the rest is spread by Fibonacci hashing, so that
    // handles of a common stride do not crowd into one part of the table.
    const OdUInt64 spread = ((handle >> 8) * 0x9E3779B97F4A7C15ull) >> 8;
    return static_cast<std::size_t>((handle & 0xFF) ^ (spread << 8)) & (m_slots.size() - 1);
  }
  void place(const OdDbStub* pStub) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = slotOf(pStub->m_handle);
    while (m_slots[i])
      i = (i + 1) & mask;
    m_slots[i] = pStub->m_index;
  }
  void rehash(std::size_t slots) {
    std::vector<OdUInt32> old(slots);
    old.swap(m_slots);
    for (const OdUInt32 index : old)
      if (index)
        place(odDbStubAt(index));
  }

  std::vector<OdUInt32> m_slots;
  std::size_t m_size = 0;
  OdUInt64 m_largest = 0;
};

#endif
