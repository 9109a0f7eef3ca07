#pragma once

// Objects of a drawing by the handle the file gives them (group 5), found again by the
// handles other objects give (330, 331, 340 ...). Handles match as text in any case, as
// they are written: "1A" and "1a" are one handle, "01A" and " 1A" are others.
//
// A handle in its usual form (1 to 16 hexadecimal digits, the first not 0) is kept as its
// number in an open-addressed table, without a copy of its text; any other text a file
// gives as a handle (blanks, a leading 0, letters beyond F, very long) is kept by its
// upper-case text beside it, so that it still finds what it found before.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KvDxf
{
// The number of a handle in its usual form; false for any other text.
inline bool handleNumber(std::string_view text, std::uint64_t& number)
{
    if (text.empty() || text.size() > 16 || text[0] == '0')
        return false;
    std::uint64_t v = 0;
    for (const char c : text)
    {
        unsigned int digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned int>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned int>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned int>(c - 'a' + 10);
        else
            return false;
        v = (v << 4) | digit;
    }
    number = v;
    return true;
}

template <class Value> class HandleMap
{
public:
    // Enters the value under the handle; a handle entered before takes the new value.
    void set(std::string_view handle, Value value)
    {
        std::uint64_t key = 0;
        if (!handleNumber(handle, key))
        {
            m_other[upperText(handle)] = std::move(value);
            return;
        }
        if (m_slots.empty() || (m_size + 1) * 4 > m_slots.size() * 3)
            rehash(m_slots.empty() ? kMinSlots : m_slots.size() * 2);
        Slot& slot = m_slots[slotIndex(key)];
        if (slot.key == 0)
        {
            slot.key = key;
            ++m_size;
        }
        slot.value = std::move(value);
    }

    // The value entered under the handle, null when there is none.
    const Value* find(std::string_view handle) const
    {
        std::uint64_t key = 0;
        if (!handleNumber(handle, key))
        {
            if (m_other.empty())
                return nullptr;
            const auto it = m_other.find(upperText(handle));
            return it == m_other.end() ? nullptr : &it->second;
        }
        if (m_slots.empty())
            return nullptr;
        const Slot& slot = m_slots[slotIndex(key)];
        return slot.key == 0 ? nullptr : &slot.value;
    }

private:
    static const std::size_t kMinSlots = 64;

    struct Slot
    {
        std::uint64_t key = 0; // 0: free (no handle of the usual form is 0)
        Value value{};
    };

    static std::string upperText(std::string_view text)
    {
        std::string u(text);
        for (char& c : u)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return u;
    }

    std::size_t slotOf(std::uint64_t key) const
    {
        // Handles come in runs of consecutive numbers: the low byte is kept, so that a run
        // fills neighbouring slots, and the rest is spread by Fibonacci hashing.
        const std::uint64_t spread = ((key >> 8) * 0x9E3779B97F4A7C15ull) >> 8;
        return static_cast<std::size_t>((key & 0xFF) ^ (spread << 8)) & (m_slots.size() - 1);
    }

    // The slot of the key, else the free slot where it goes.
    std::size_t slotIndex(std::uint64_t key) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = slotOf(key);
        while (m_slots[i].key != 0 && m_slots[i].key != key)
            i = (i + 1) & mask;
        return i;
    }

    void rehash(std::size_t slots)
    {
        std::vector<Slot> old(slots);
        old.swap(m_slots);
        for (Slot& s : old)
            if (s.key != 0)
            {
                Slot& to = m_slots[slotIndex(s.key)];
                to.key = s.key;
                to.value = std::move(s.value);
            }
    }

    std::vector<Slot> m_slots; // a power of two in size, at most three quarters full
    std::size_t m_size = 0;
    std::unordered_map<std::string, Value> m_other; // by upper-case text
};
} // namespace KvDxf
