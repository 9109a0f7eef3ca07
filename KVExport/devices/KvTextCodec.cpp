/*
 * Converts strings whose characters still carry raw Shift_JIS bytes into real text. slots() first
 * flattens a string into one number per character and marks those already decoded. isShiftJis then
 * scans these slots in pairs, while ShiftJis2Utf8 looks each byte or byte pair up in a table,
 * writes the result as UTF-8 and lets CKvString read it back. The table is built by
 * generate_mapping and read through the same indexOf, so a change to that layout reaches both
 * sides.
 */
#include "KvTextCodec.h"

#include <string>
#include <vector>

namespace
{
#include "KvShiftJisTable.inc"

// 0x100 single bytes plus three blocks of 0x1000, one for each lead group 0x8_, 0x9_ and 0xE_. The
// last index, for 0xEF 0xFF, is 0x2100 + 0xF00 + 0xFF = 0x30FF.
const size_t kMappingSize = 0x3100;
const unsigned kDecoded = 0x100; // a slot that holds an already decoded character

// Index of a single byte or of a lead and trail byte in the conversion table.
size_t indexOf(unsigned lead, unsigned trail)
{
    const unsigned high = lead >> 4;
    // 0x83 0x41 gives 0x100 + 0x300 + 0x41 = 0x441. A high half other than 8 or 9 lands in the
    // third block, so ShiftJis2Utf8 asks isLeadByte first.
    const size_t base = high == 0x8 ? 0x100 : high == 0x9 ? 0x1100 : 0x2100;
    return base + (lead & 0xF) * 0x100 + trail;
}

// Wider than the test in isShiftJis: 0x80, 0x85 and 0x86 count as well, so the conversion takes
// the byte after them as a trail byte.
bool isLeadByte(unsigned byte)
{
    const unsigned high = byte >> 4;
    return high == 0x8 || high == 0x9 || high == 0xE;
}

std::vector<unsigned short> generate_mapping()
{
    // The space is both the answer for unlisted codes and the mark of a free entry in the loop
    // below.
    std::vector<unsigned short> mapping(kMappingSize, 0x0020);
    for (unsigned c = 0; c < 0x20; ++c)
        mapping[c] = static_cast<unsigned short>(c);
    for (const auto& pair : kShiftJisPairs)
    {
        const unsigned code = pair[0];
        const size_t index = code > 0xFF ? indexOf(code >> 8, code & 0xFF) : code;
        // When two pairs name the same code, the first one listed stays. Control characters are
        // already set, so no pair replaces them.
        if (index < kMappingSize && mapping[index] == 0x0020)
            mapping[index] = pair[1];
    }
    return mapping;
}

const std::vector<unsigned short>& mapping()
{
    // Made on first use, once, even when two conversions start together.
    static const std::vector<unsigned short> table = generate_mapping();
    return table;
}

// The 8-bit form: one slot per character up to the first NUL; a character above U+00FF is
// kDecoded.
std::vector<unsigned> slots(const CKvString& text, std::vector<wchar_t>* decoded)
{
    std::vector<unsigned> result;
    const std::wstring& wide = text.toStdWString();
    result.reserve(wide.size());
    for (wchar_t c : wide)
    {
        if (c == 0)
            break;
        const unsigned value = static_cast<unsigned>(c);
        if (value > 0xFF)
        {
            // Each mark has exactly one entry in decoded, in the same order, so a reader can pair
            // them with a simple counter.
            result.push_back(kDecoded);
            if (decoded)
                decoded->push_back(c);
        }
        else
        {
            result.push_back(value);
        }
    }
    return result;
}

// Picks the shortest form for the value: U+30A2 becomes E3 82 A2.
void appendUtf8(std::string& out, unsigned c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

bool CKvTextCodec::isShiftJis(const CKvString& text)
{
    const std::vector<unsigned> bytes = slots(text, nullptr);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const unsigned lead = bytes[i], trail = bytes[i + 1];
        if (lead == kDecoded || trail == kDecoded)
            continue;
        const bool leadOk = (lead >= 0x81 && lead <= 0x84) || (lead >= 0x87 && lead <= 0x9F) ||
                            (lead >= 0xE0 && lead <= 0xEF);
        if (leadOk && trail >= 0x40 && trail <= 0xFC)
            return true;
    }
    return false;
}

CKvString CKvTextCodec::ShiftJis2Utf8(const CKvString& text)
{
    std::vector<wchar_t> decoded;
    const std::vector<unsigned> bytes = slots(text, &decoded);
    if (bytes.empty())
        return CKvString();
    const std::vector<unsigned short>& table = mapping();
    std::string out;
    out.reserve(bytes.size() * 3);
    size_t nextDecoded = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const unsigned byte = bytes[i];
        if (byte == kDecoded)
        {
            appendUtf8(out, static_cast<unsigned>(decoded[nextDecoded++]));
            continue;
        }
        if (!isLeadByte(byte))
        {
            appendUtf8(out, table[byte]);
            continue;
        }
        // A lead byte at the end, or before a decoded character, has no trail byte: dropped.
        if (i + 1 >= bytes.size() || bytes[i + 1] == kDecoded)
            continue;
        // Both values are at most 0xFF here, which keeps the index inside the table. The extra
        // step of i then skips the trail byte, which would otherwise be converted again as a
        // character of its own.
        appendUtf8(out, table[indexOf(byte, bytes[i + 1])]);
        ++i;
    }
    return CKvString::fromUtf8(out);
}
