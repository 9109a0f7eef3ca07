#pragma once

// Virtual-table slots of member functions, for tests that hold a class's virtual operations
// to the order the host's binaries were built against.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace KvSlotsTest
{
// The virtual-table slot of a virtual member function (Itanium C++ ABI: the pointer holds
// one plus the slot's byte offset from the table's address point).
template <typename MemberFunction> std::ptrdiff_t slotOf(MemberFunction function)
{
    struct
    {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof(function) == sizeof(raw), "Itanium member function pointer");
    std::memcpy(&raw, &function, sizeof(raw));
    return static_cast<std::ptrdiff_t>((raw.pointer - 1) / sizeof(void*));
}

// One row of a slot table: an operation's name and its slot.
struct Slot
{
    const char* name;
    std::ptrdiff_t slot;
};

// Expects each row's slot to follow the one before it.
inline void expectConsecutive(const std::vector<Slot>& table)
{
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_EQ(table[i].slot, table[i - 1].slot + 1) << table[i].name << " after " << table[i - 1].name;
}
} // namespace KvSlotsTest
